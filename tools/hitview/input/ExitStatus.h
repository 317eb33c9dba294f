// The exit statuses of hitview, as the README lists them.
#pragma once

enum ExitStatus {
    kExitOk = 0,
    // The input cannot be used: a highlight file that is missing, unreadable or not a
    // highlight file, one without a link, a document that cannot be read, an output file
    // that cannot be written. check answers it for every file it finds unusable.
    kExitUnusable = 1,
    kExitUsage = 2,
    // The engine or the viewer failed on input that hitview had found usable, or the engine
    // posted its failure status (a fault it caught) during the run.
    kExitEngine = 3,
};
