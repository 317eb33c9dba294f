// How many windows the calling thread owns, top-level and child, on either build.
#pragma once

int ThreadWindowCount();
