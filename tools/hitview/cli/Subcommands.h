// hitview show, hits and check, on arguments already parsed; each answers the exit status.
#pragma once

#include "Options.h"

int RunShowCommand(const Arguments& arguments, const HitviewStreams& streams);
int RunHitsCommand(const Arguments& arguments, const HitviewStreams& streams);
int RunCheckCommand(const Arguments& arguments, const HitviewStreams& streams);
