/*
 * Cuts INI text into pieces and takes each apart as a section header or a key line, mostly as
 * views into the caller's text. A piece from IniPieceReader first loses its leading blanks, then
 * goes to ParseIniHeader or ParseIniKeyLine, and the raw value ends in CleanIniValue. FindKeyValue
 * runs this whole chain for a single lookup.
 */
#include "scenario/ini_syntax.h"

#include <climits>

bool IniPieceReader::Next(std::string_view* piece, std::string_view* rawPiece)
{
    lastCut = false;
    if (rest.empty())
        return false;
    const std::string_view window = rest.substr(0, INI_PIECE_BYTES);
    const std::size_t lineEnd = window.find('\n');
    // The line feed counts towards the limit: 510 bytes and a feed fit in one piece, while 511
    // bytes and a feed give a cut piece and then one that holds only the feed.
    const std::size_t length = lineEnd == std::string_view::npos ? window.size() : lineEnd + 1;
    std::string_view text = rest.substr(0, length);
    rest.remove_prefix(length);
    // Tested after rest has moved on, so a last line without a feed is not taken for a cut one.
    lastCut = lineEnd == std::string_view::npos && !rest.empty();
    if (rawPiece != nullptr)
        *rawPiece = text;
    // rest is already past the whole piece, so bytes after the NUL are skipped and not read as
    // another line.
    const std::size_t nul = text.find('\0');
    if (nul != std::string_view::npos)
        text = text.substr(0, nul);
    *piece = text;
    return true;
}

std::string_view SkipIniBlanks(std::string_view text)
{
    std::size_t start = 0;
    while (start < text.size() && IsIniBlank(text[start]))
        ++start;
    return text.substr(start);
}

// Carriage return and line feed are blanks too, so this also takes off the line end that Next
// leaves on a piece.
std::string_view StripTrailingIniBlanks(std::string_view text)
{
    std::size_t end = text.size();
    while (end > 0 && IsIniBlank(text[end - 1]))
        --end;
    return text.substr(0, end);
}

namespace {

// KeyHash in IniSnapshot folds the same way; if the two differed, equal names could land in
// different slots.
char FoldIniByte(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

bool IniNamesEqual(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldIniByte(a[i]) != FoldIniByte(b[i]))
            return false;
    return true;
}

std::string FoldIniName(std::string_view name)
{
    std::string folded(name);
    for (char& c : folded)
        c = FoldIniByte(c);
    return folded;
}

// The name is not trimmed: "[ A ]" gives " A ", and "[]" gives an empty name.
bool ParseIniHeader(std::string_view line, std::string_view* name)
{
    if (!EndsIniSection(line))
        return false;
    const std::size_t close = line.find(']');
    if (close == std::string_view::npos)
        return false;
    *name = line.substr(1, close - 1);
    return true;
}

bool ParseIniKeyLine(std::string_view line, std::string_view* key, std::string_view* rawValue)
{
    if (line.empty() || line.front() == ';' || line.front() == '#')
        return false;
    // An "=" anywhere wins over an earlier ":", so "a:b=c" has the key "a:b". A ";" further on
    // starts no comment: "k=1 ; x" keeps "1 ; x".
    std::size_t separator = line.find('=');
    if (separator == std::string_view::npos)
        separator = line.find(':');
    if (separator == std::string_view::npos)
        return false;
    *key = StripTrailingIniBlanks(line.substr(0, separator));
    *rawValue = line.substr(separator + 1);
    return true;
}

std::string_view CleanIniValue(std::string_view rawValue)
{
    // Blanks go before the quotes are looked at, so those inside the quotes survive.
    std::string_view value = StripTrailingIniBlanks(SkipIniBlanks(rawValue));
    if (!value.empty() && value.front() == '"' && value.back() == '"')
        value = value.size() == 1 ? std::string_view() : value.substr(1, value.size() - 2);
    return value;
}

bool IniValueCutAtLimit(std::string_view piece, std::string_view rawPiece, bool pieceCut,
                        std::string_view value)
{
    // A NUL ended the text before the limit did; blanks or a quote after
    // the value mean the value itself was complete.
    return pieceCut && piece.size() == rawPiece.size() &&
           value.data() + value.size() == piece.data() + piece.size();
}

// IniSnapshot takes the same steps in Index and IndexKeys; a change to the rules here must be made
// there as well.
bool FindKeyValue(std::string_view text, std::string_view section, std::string_view key,
                  std::string* value, bool* cutAtLimit)
{
    IniPieceReader reader(text);
    std::string_view piece;
    std::string_view rawPiece;
    bool inSection = false;
    while (reader.Next(&piece, &rawPiece)) {
        const std::string_view line = SkipIniBlanks(piece);
        if (!inSection) {
            std::string_view name;
            inSection = ParseIniHeader(line, &name) && IniNamesEqual(name, section);
            continue;
        }
        if (EndsIniSection(line))
            return false;
        std::string_view lineKey;
        std::string_view rawValue;
        if (ParseIniKeyLine(line, &lineKey, &rawValue) && IniNamesEqual(lineKey, key)) {
            const std::string_view found = CleanIniValue(rawValue);
            value->assign(found);
            if (cutAtLimit != nullptr)
                *cutAtLimit = IniValueCutAtLimit(piece, rawPiece, reader.LastPieceWasCut(), found);
            return true;
        }
    }
    return false;
}

long ParseIniLong(std::string_view text)
{
    text = SkipIniBlanks(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Accumulated on the negative side, which holds the most negative value.
    long number = 0;
    bool saturated = false;
    for (const char c : text) {
        if (c < '0' || c > '9')
            break;
        const int digit = c - '0';
        // The division rounds towards zero, which makes the test exact. With a 32-bit long and
        // number at -214748364, a digit 8 still fits and gives LONG_MIN; for 9 the bound is
        // -214748363, so it saturates.
        if (number < (LONG_MIN + digit) / 10) {
            saturated = true;
            break;
        }
        number = number * 10 - digit;
    }
    if (negative)
        return saturated ? LONG_MIN : number;
    // LONG_MIN has no positive counterpart, so negating it would overflow.
    if (saturated || number == LONG_MIN)
        return LONG_MAX;
    return -number;
}
