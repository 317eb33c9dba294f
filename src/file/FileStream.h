// The record through which a highlight file is read: state plus operation slots.
#pragma once

#include <cstdint>
#include <cstdio>

#include "base/FailurePlan.h"

// Every field is a 32-bit word on the 32-bit build. The data is delivered in the C
// run-time's text mode on both builds: a carriage return before a line feed is dropped
// and a byte 0x1A ends the data, while `size` stays the file's size in bytes.
struct FileStream {
    int32_t header0; // 3
    int32_t header1; // 1
    int32_t size;
    int32_t pathUtf8; // 1: path is UTF-8 (see WidePath.h), 0: in the ANSI code page
    int32_t reserved4;
    const char* path;
    FILE* file;
    int32_t readFailed; // 1 when a read since the last open failed; the end of the data leaves 0
    int32_t (*open)(FileStream* stream);
    int32_t (*read)(FileStream* stream, void* buffer, uint32_t length);
    void* emptySlot;
    int32_t (*seek)(FileStream* stream, int32_t offset, int32_t origin);
    int32_t (*tell)(FileStream* stream);
    int32_t (*close)(FileStream* stream);
    int32_t reserved14, reserved15;
    uint32_t* position;
};

// A record of its own for one parse, idle, its slots set. Each open command reads through one:
// engine windows on several threads open at the same moment, and a record shared by all of
// them had each read the others' files.
FileStream NewFileStream();

// One record for the whole process, for the tools and tests that read one file at a time; its
// slots are set before any code runs and never change.
FileStream& ProcessFileStream();

// Test seams where the stream meets the file system, calls numbered since each plan was set:
// the file's opening and its status query in `open`, and each `read` of an open file. A
// refused read delivers nothing and sets readFailed, as a failing device would.
struct StreamFailureSeams {
    FailureSeam open;
    FailureSeam size;
    FailureSeam read;
};
StreamFailureSeams& StreamFailures();
