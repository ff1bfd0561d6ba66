#pragma once

#include <string_view>

#include <wx/string.h>

// The editor's notion of a whole number: optional leading white space, an
// optional sign, decimal digits, nothing after, and it fits 32 bits.
bool ParseWholeNumber(const wxString& text, long* value);

// The same on UTF-8 bytes, where every character that counts is one byte.
bool ParseWholeNumberInUtf8(std::string_view text, long* value);

// The same for a decimal real number.
bool ParseRealNumber(const wxString& text, double* value);

// The number at the start of a text as a C "string to long" conversion reads
// it: leading blanks and a sign allowed, stops at the first other character,
// 0 when there is no number.
long LeadingNumber(const wxString& text);
// The same on UTF-8 bytes, where every character that counts is one byte.
long LeadingNumberInUtf8(std::string_view text);

// Hold time as text: "%.1f" without a trailing ".0" (2.5, 3, 10).
wxString FormatSeconds(double seconds);
