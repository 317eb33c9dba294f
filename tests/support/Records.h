// The public records of tqxmlview.h as a test meets them in message parameters: read whole
// out of the copy a scripted window kept of one, or written whole into the byte area one
// record keeps for another, so that a test names fields, never sizes and offsets.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <type_traits>

#include "support/MessageLog.h"

// The record entry's lParam pointed to, as T. A copy of another size fails the test that asks,
// and reads as a zeroed T.
template <typename T> T RecordOf(const Received& entry) {
    static_assert(std::is_trivially_copyable<T>::value, "a plain record");
    T value{};
    EXPECT_EQ(entry.record.size(), sizeof(T))
        << "the record of message 0x" << std::hex << entry.message << " is no " << sizeof(T)
        << "-byte record";
    if (entry.record.size() == sizeof(T)) {
        std::memcpy(&value, entry.record.data(), sizeof value);
    }
    return value;
}

// Writes record whole into area, the bytes another record keeps for it.
template <typename T, size_t N> void PutRecord(BYTE (&area)[N], const T& record) {
    static_assert(std::is_trivially_copyable<T>::value, "a plain record");
    static_assert(sizeof(T) <= N, "the area holds the record");
    std::memcpy(area, &record, sizeof record);
}
