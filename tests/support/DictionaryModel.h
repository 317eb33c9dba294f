// The engine's dictionary taken into the reference model, and the model's hits in the form
// the viewer receives them.
#pragma once

#include <vector>

#include "highlight/TermDictionary.h"
#include "reference/Terms.h"
#include "support/OpenFixture.h"

// The terms, their stored numbers and their counts so far: for runs short of memory, where
// only the dictionary knows what it kept.
reference::Terms SnapshotTerms(const TermDictionary& dictionary);

// lParam is the offset as the 32-bit sum makes it.
std::vector<HitRequest> AsViewerHits(const std::vector<reference::Hit>& hits);
