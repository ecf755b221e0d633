// The command-line tool reads plans through the shared plan source.
#pragma once

#include "present/plan_source.h"
