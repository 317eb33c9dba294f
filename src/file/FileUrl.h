// Rewrites a "file:" URL into a plain Windows path, in place.
#pragma once

// Answers text itself (rewritten, never longer than before), or null, leaving text as it
// was, when text is null or working memory cannot be had. Text without the prefix passes
// through unchanged.
char* FileUrlToPath(char* text);
