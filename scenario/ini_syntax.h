#pragma once

// The line syntax of INI files, shared by the per-call functions of
// ini_file.h and by IniSnapshot so that both read a file the same way.
// Everything works on bytes; no character set is assumed.

#include <cstddef>
#include <string>
#include <string_view>

// Lines are read in pieces of at most this many bytes (a C line buffer of
// 512); a longer line is read as two or more lines.
constexpr std::size_t INI_PIECE_BYTES = 511;

// Hands out the pieces of a file's text in order, each with its line end
// when that fitted. As with a C string, a NUL byte ends the piece's text.
// rawPiece, when asked for, gets all the piece's bytes, NUL and line end
// included, for a rewrite that must keep them.
class IniPieceReader
{
public:
    explicit IniPieceReader(std::string_view text) : rest(text) { }

    bool Next(std::string_view* piece, std::string_view* rawPiece = nullptr);

    // True when the last piece ended without a line end because the piece
    // limit cut its line, which then goes on in the next piece.
    bool LastPieceWasCut() const { return lastCut; }

private:
    std::string_view rest;
    bool lastCut = false;
};

// A blank is any byte from 1 to 32; bytes from 128 up are ordinary text.
inline bool IsIniBlank(char c)
{
    const unsigned char byte = static_cast<unsigned char>(c);
    return byte >= 1 && byte <= 32;
}

std::string_view SkipIniBlanks(std::string_view text);
std::string_view StripTrailingIniBlanks(std::string_view text);

// Names compare without regard to the case of A to Z only, and only names
// of the same length match. FoldIniName gives a form where that comparison
// becomes plain equality.
bool IniNamesEqual(std::string_view a, std::string_view b);
std::string FoldIniName(std::string_view name);

// For a line whose leading blanks are removed: true for a section header
// ("[" and a "]"), with the text between "[" and the first "]" as name.
bool ParseIniHeader(std::string_view line, std::string_view* name);

// True when the line (leading blanks removed) begins with "[": such a line
// ends a section even without its "]".
inline bool EndsIniSection(std::string_view line)
{
    return !line.empty() && line.front() == '[';
}

// For a line whose leading blanks are removed: true for a key line (not a
// comment, with "=" or else ":" as separator); gives the key without
// trailing blanks and the raw text after the separator.
bool ParseIniKeyLine(std::string_view line, std::string_view* key, std::string_view* rawValue);

// The value as handed out: blanks around it removed, then one pair of
// enclosing double quotes (a lone double quote counts as a pair).
std::string_view CleanIniValue(std::string_view rawValue);

// Looks up the value of key in the first section named section; the value
// is not cut to any size. False when the section or the key is missing.
// cutAtLimit, when given, tells whether the value ends where the piece limit
// cut its line (it may end in part of a letter then).
bool FindKeyValue(std::string_view text, std::string_view section, std::string_view key,
                  std::string* value, bool* cutAtLimit = nullptr);

// For a value taken from a key line: whether it ends where the piece limit
// cut the line. piece is the piece's text, rawPiece all its bytes.
bool IniValueCutAtLimit(std::string_view piece, std::string_view rawPiece, bool pieceCut,
                        std::string_view value);

// The number at the start of a value as the C "string to long" conversion
// reads it: leading blanks and a sign allowed, stops at the first other
// byte, 0 without digits; saturates at the limits of long.
long ParseIniLong(std::string_view text);

// Integer reads look at no more than this many bytes of a value (a 64-byte
// buffer).
constexpr std::size_t INI_LONG_TEXT_BYTES = 63;
