#include "desktop/outline_window.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <filesystem>

#include "desktop/main_window.h"
#include "desktop/window_placement.h"
#include "engine/payout_funding.h"
#include "engine/plan_results.h"
#include "files/plan_archive.h"
#include "files/xml_plan.h"
#include "model/outline.h"
#include "model/registry.h"
#include "present/shell_rules.h"

namespace kel {

namespace {

const char* const kWindowName = "FormOutline";
// The caption the calculate button has before any plan is shown.
const char* const kDesignedCalculateCaption = "Calculate Forecast Now With Your Fixed Numbers";
// The window's size when it is made, before the saved placement: 9258 by 6200 twips.
constexpr int kCreationWidth = 9258 / kTwipsPerPixel;
constexpr int kCreationHeight = 6200 / kTwipsPerPixel;

}  // namespace

FormOutline::FormOutline(FormMasterMDI& main) : main_(&main) {
    setObjectName(kWindowName);
    setProperty("tag", QString::fromStdString(kOutlineTag));
    setWindowTitle(QString::fromStdString(kMainCaption));
    // Nothing may be dropped on the outline; only the main window takes a plan file.
    setAcceptDrops(true);
    BuildBody();

    main_->SetPlanChanged(false);
    InitializeParentCollections();
    session_ = CalcSession::StartingOn(main_->clock());

    QMdiSubWindow* frame = main_->AddChildWindow(this);
    frame->resize(kCreationWidth, kCreationHeight);
    WindowTraits traits;
    traits.isChildWindow = true;
    traits.sizableBorder = true;
    traits.hasMinButton = true;
    traits.hasMaxButton = true;
    RestoreWindowPlacement(*this, kWindowName, traits, main_->Placement());
    frame->setWindowState(Qt::WindowNoState);
    frame->hide();
}

FormOutline::~FormOutline() = default;

void FormOutline::SetParentForm(FormMasterMDI* main) {
    main_ = main;
    main_->menuWindows()->setEnabled(true);
}

QMdiSubWindow* FormOutline::SubWindow() const { return qobject_cast<QMdiSubWindow*>(parentWidget()); }

// ---- File commands ------------------------------------------------------------------------------

void FormOutline::TestDataChanged() {
    if (!main_->PlanChanged()) return;
    const int answer = main_->host().ShowMessage(UnsavedChangesPrompt(main_->CurrentFileName()),
                                                 mb::YesNoCancel | mb::Question, kAppTitle);
    switch (DecidePrompt(answer)) {
        case PromptDecision::Save:
            main_->SaveWork();
            break;
        case PromptDecision::Discard:
            break;
        case PromptDecision::Cancel:
            main_->SetOperationCancelled(true);
            break;
    }
}

void FormOutline::menuFileNew() { DoFileCommand(2, {}); }
void FormOutline::menuFileOpen(const std::string& path) { DoFileCommand(3, path); }
void FormOutline::menuFileSave(const std::string& path) { DoFileCommand(0, path); }
void FormOutline::menuFileSaveAs(const std::string& path) { DoFileCommand(1, path); }

void FormOutline::DoFileCommand(int mode, std::string path) {
    path = StripEnclosingQuotes(path);
    Host& host = main_->host();
    switch (mode) {
        case 0:
            if (!main_->SaveWork()) return;
            main_->SetPlanChanged(false);
            CommonEnding();
            return;
        case 1:
            // The chosen name is the current one from here on, even for an export: a later Save
            // writes the plan's own format under it.
            main_->TakeCurrentPath(path);
            if (IsXmlFileName(path)) {
                std::string error;
                if (!SavePlanAsXML(plan_, path, &error)) {
                    host.ShowMessage("Error writing settings to " + XmlExportPath(path).string(), mb::OKOnly,
                                     kAppTitle);
                }
                return;
            }
            if (!main_->SaveWork()) return;
            main_->SetPlanChanged(false);
            main_->NewRecentFile(path);
            CommonEnding();
            return;
        case 2:
            ResetDataEntry();
            main_->SetCurrentFileName({});
            main_->SetMainCaption(MainCaptionUntitled());
            main_->SetPlanChanged(false);
            main_->menuFileClose()->setEnabled(true);
            main_->menuCommands()->setEnabled(true);
            main_->menuCalculate()->setEnabled(true);
            main_->ShowBannerStrip();
            SetCalculateButton(kCalculateCaption, true, true);
            setWindowTitle(QString::fromStdString(kOutlineCaption));
            planLoaded_ = true;
            ShowOutlineWindow();
            CommonEnding();
            return;
        case 3:
            OpenPlanFile(path);
            return;
        default:
            return;
    }
}

void FormOutline::OpenPlanFile(const std::string& path) {
    Host& host = main_->host();
    std::string text;
    const int kind = ReadPlanFileText(host, path, text);
    if (kind == kPlanFileUnreadable) {
        OpenFailed();
        host.ShowMessage(UnreadableFileMessage(path), mb::OKOnly, kAppTitle);
        return;
    }
    if (kind == kPlanFileXml || kind == kPlanFileBase64Xml) {
        OpenFailed();
        host.ShowMessage(NotVersion2FileMessage(path), mb::OKOnly, kAppTitle);
        return;
    }

    ArchiveValue archive;
    if (!ReadPlanFile(archive, path)) return;

    const std::string fileName = SplitPlanPath(path).fileName;
    bool versionMessageShown = false;
    const auto hide = [&] {
        versionMessageShown = true;
        OpenFailed();
    };
    if (!CheckArchiveVersion(host, archive, fileName, hide)) {
        // An archive that holds no plan at all is refused without a word by the version test; the
        // user still needs to hear that the file was not opened.
        if (!versionMessageShown) {
            OpenFailed();
            host.ShowMessage("Error reading from " + path, mb::OKOnly, kAppTitle);
        }
        return;
    }

    // The plan is read into a plan of its own and takes the place of the one in memory only once
    // the whole file has been read, so a damaged file leaves the open plan as it was.
    Plan loaded;
    loaded.ParametersCollection.AddNewItem(&host);
    std::string error;
    if (!LoadPlanArchive(loaded, archive, &error)) {
        OpenFailed();
        host.ShowMessage("Error reading from " + path, mb::OKOnly, kAppTitle);
        return;
    }

    ResetDataEntry();
    plan_ = std::move(loaded);
    plan_.ShortfallList = std::make_shared<ShortfallList>();
    plan_.PlanResults = std::make_shared<PLANRESULTS>();
    main_->TakeCurrentPath(path);
    if (!main_->CurrentFileName().empty()) main_->SetMainCaption(MainCaptionForFile(main_->CurrentFileName()));
    main_->SetPlanChanged(false);
    main_->NewRecentFile(path);
    main_->menuFileClose()->setEnabled(true);
    main_->menuFileSaveAs()->setEnabled(true);
    main_->menuCommands()->setEnabled(true);
    main_->menuCalculate()->setEnabled(true);
    main_->ShowBannerStrip();
    SetCalculateButton(kCalculateCaption, true, true);
    setWindowTitle(QString::fromStdString(kOutlineCaption));
    planLoaded_ = true;
    ShowOutlineWindow();
    commandCalculate_->setFocus();
    CommonEnding();
}

bool FormOutline::ReadPlanFile(ArchiveValue& archive, const std::string& path) {
    Host& host = main_->host();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        OpenFailed();
        host.ShowMessage("File not found: \r\n" + path, mb::OKOnly, kAppTitle);
        return false;
    }
    std::string error;
    if (!ReadArchiveFile(archive, path, &error)) {
        OpenFailed();
        host.ShowMessage("Error reading from " + path, mb::OKOnly, kAppTitle);
        return false;
    }
    return true;
}

void FormOutline::OpenFailed() {
    // A plan that is open stays on screen; a window made for this Open alone goes out of sight.
    if (planLoaded_) return;
    if (QMdiSubWindow* frame = SubWindow()) frame->hide();
}

void FormOutline::CommonEnding() {
    setWindowTitle(QString::fromStdString(kOutlineCaption));
    ResetScrollBars();
    main_->menuFileSave()->setEnabled(main_->PlanChanged());
    calculationDone_ = false;
    ResetClickPoint();
    BuildOutline();
    main_->InitializeMonteCarloObject();
}

void FormOutline::ResetDataEntry() {
    DiscardResultWindows();
    ClearPlan(plan_);
    InitializeParentCollections();
}

void FormOutline::InitializeParentCollections() {
    plan_.ShortfallList = std::make_shared<ShortfallList>();
    plan_.ParametersCollection.AddNewItem(&main_->host());
    plan_.PlanResults = std::make_shared<PLANRESULTS>();
}

void FormOutline::DiscardResultWindows() {
    main_->menuExportAllVisible()->setEnabled(false);
    main_->menuPrintAllVisible()->setEnabled(false);
    main_->menuShowHide()->setEnabled(false);
    main_->menuCascade()->setEnabled(false);
    main_->menuMinimizeAll()->setEnabled(false);
    main_->menuRestoreAll()->setEnabled(false);
    main_->menuCalculate()->setEnabled(true);
    main_->menuMonteCarlo()->setEnabled(false);
    main_->UnloadResultWindows();
}

void FormOutline::ShowOutlineWindow() {
    if (QMdiSubWindow* frame = SubWindow()) {
        frame->show();
        main_->MdiArea()->setActiveSubWindow(frame);
    }
    show();
}

void FormOutline::closeEvent(QCloseEvent* event) {
    if (unloaded_) {
        event->accept();
        return;
    }
    TestDataChanged();
    if (main_->OperationCancelled()) {
        main_->SetOperationCancelled(false);
        event->ignore();
        return;
    }
    unloaded_ = true;
    main_->SetPlanChanged(false);
    // The placement is kept only while the window shows its ordinary size, before results.
    if (commandCalculate_->text().toStdString() == kCalculateCaption && commandCalculate_->isEnabled()) {
        SaveWindowPlacement(*this, kWindowName, main_->Placement());
    }
    main_->FormOutlineUnloaded();
    event->accept();
}

void FormOutline::dragEnterEvent(QDragEnterEvent* event) { event->ignore(); }

// ---- The body -------------------------------------------------------------------------------------

void FormOutline::BuildBody() {
    outlineTree_ = new QTreeWidget(this);
    outlineTree_->setObjectName("OutlineTree");
    outlineTree_->setHeaderHidden(true);
    outlineTree_->setColumnCount(1);
    outlineTree_->setRootIsDecorated(true);
    outlineTree_->setUniformRowHeights(true);
    outlineTree_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    outlineTree_->header()->setStretchLastSection(false);
    outlineTree_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    pictureControls_ = new QWidget(this);
    pictureControls_->setObjectName("PictureControls");
    auto* panel = new QVBoxLayout(pictureControls_);
    panel->setContentsMargins(8, 8, 8, 8);
    commandCalculate_ = new QPushButton(QString::fromLatin1(kDesignedCalculateCaption), pictureControls_);
    commandCalculate_->setObjectName("CommandCalculate");
    panel->addWidget(commandCalculate_);
    selectionHint_ = new QLabel(QStringLiteral("Click on an element in the outline to make your selection"),
                                pictureControls_);
    selectionHint_->setWordWrap(true);
    panel->addSpacing(12);
    panel->addWidget(selectionHint_);
    panel->addStretch();

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(outlineTree_, 1);
    layout->addWidget(pictureControls_, 0);

    connect(commandCalculate_, &QPushButton::clicked, this, [this] {
        if (commandCalculate_->text().toStdString() == kSimulateCaption) {
            menuMonteCarloSimulation();
        } else {
            menuCalculateNow();
        }
    });
}

void FormOutline::SetCalculateButton(const std::string& caption, bool enabled, bool visible) {
    commandCalculate_->setText(QString::fromStdString(caption));
    commandCalculate_->setEnabled(enabled);
    commandCalculate_->setVisible(visible);
}

void FormOutline::BuildOutline() {
    int selected = -1;
    const std::vector<OutlineNode> nodes = BuildOutlineNodes(plan_, &selected);
    outlineTree_->clear();
    std::vector<QTreeWidgetItem*> parents;  // the last item of each level
    QTreeWidgetItem* selectedItem = nullptr;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const OutlineNode& node = nodes[i];
        const int level = std::max(0, node.Level);
        parents.resize(static_cast<std::size_t>(level));
        QTreeWidgetItem* item = parents.empty() ? new QTreeWidgetItem(outlineTree_)
                                                : new QTreeWidgetItem(parents.back());
        item->setText(0, QString::fromStdString(node.Text));
        item->setData(0, Qt::UserRole, static_cast<int>(i));
        parents.push_back(item);
        if (static_cast<int>(i) == selected) selectedItem = item;
    }
    outlineTree_->expandAll();
    if (selectedItem != nullptr) outlineTree_->setCurrentItem(selectedItem);
}

void FormOutline::ResetScrollBars() {
    outlineTree_->horizontalScrollBar()->setValue(0);
    outlineTree_->verticalScrollBar()->setValue(0);
}

void FormOutline::ResetClickPoint() { outlineTree_->setCurrentItem(nullptr); }

// ---- Calculation and actions ------------------------------------------------------------------------

void FormOutline::menuCalculateNow() {}
void FormOutline::menuMonteCarloSimulation() {}
void FormOutline::cmdDoNow_Click(int) {}

}  // namespace kel
