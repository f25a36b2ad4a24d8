/*
 * Runs StrictUtf8::isValid over a table of byte strings, each with its expected answer. The table
 * covers the first and last code point of each sequence length, overlong forms, surrogates, values
 * above U+10FFFF, bad lead bytes, and stray or cut-short sequences. A second test checks that the
 * given length, not a terminating zero, bounds what is read.
 */
#include "processor/StrictUtf8.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
struct Utf8Case
{
    const char* what;
    std::string bytes;
    bool valid;
};

// Lengths come from the strings, so a zero byte inside one counts as text; the second row uses the
// constructor with a length to keep the zero that a plain literal would stop at.
const Utf8Case utf8Cases[] = {
    {"empty", "", true},
    {"ASCII with a zero byte", std::string("a\0b", 3), true},
    {"U+0080 and U+07FF, the ends of two bytes", "\xC2\x80\xDF\xBF", true},
    {"U+0800 and U+FFFF, the ends of three bytes", "\xE0\xA0\x80\xEF\xBF\xBF", true},
    {"U+D7FF and U+E000, either side of the surrogates", "\xED\x9F\xBF\xEE\x80\x80", true},
    {"U+10000 and U+10FFFF, the ends of four bytes", "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", true},
    {"overlong '/' in two bytes (C0 AF)", "\xC0\xAF", false},
    {"overlong U+007F in two bytes (C1 BF)", "\xC1\xBF", false},
    {"overlong '/' in three bytes (E0 80 AF)", "\xE0\x80\xAF", false},
    {"overlong U+07FF in three bytes (E0 9F BF)", "\xE0\x9F\xBF", false},
    {"overlong '/' in four bytes (F0 80 80 AF)", "\xF0\x80\x80\xAF", false},
    {"overlong U+FFFF in four bytes (F0 8F BF BF)", "\xF0\x8F\xBF\xBF", false},
    {"high surrogate U+D800", "\xED\xA0\x80", false},
    {"low surrogate U+DFFF", "\xED\xBF\xBF", false},
    {"U+110000", "\xF4\x90\x80\x80", false},
    {"lead bytes F5 to FF", "\xF5\x80\x80\x80", false},
    {"FF", "\xFF", false},
    {"a stray continuation byte", "a\x80", false},
    {"a sequence cut short at the end", "a\xE2\x82", false},
    {"a sequence cut short by an ASCII byte", "\xE2\x82z", false},
    {"a four-byte sequence cut short", "\xF0\x90\x80", false},
};
} // namespace

TEST(StrictUtf8Test, AcceptsWellFormedTextOnly)
{
    for (const auto& row : utf8Cases)
    {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(StrictUtf8::isValid(row.bytes.data(), row.bytes.size()), row.valid);
    }
}

TEST(StrictUtf8Test, ReadsNoByteBeyondTheGivenLength)
{
    // A valid sequence whose last byte lies just outside the length is cut short.
    const std::string bytes = "ab\xE2\x82\xAC";
    EXPECT_TRUE(StrictUtf8::isValid(bytes.data(), bytes.size()));
    EXPECT_FALSE(StrictUtf8::isValid(bytes.data(), bytes.size() - 1));
}
