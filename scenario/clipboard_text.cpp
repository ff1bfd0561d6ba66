#include "scenario/clipboard_text.h"

#include "scenario/number_text.h"
#include "scenario/scenario_reader.h"
#include "scenario/scenario_writer.h"

#include <string>

namespace {

// A text that must stay in its column and on its line.
wxString OneCell(const wxString& text)
{
    wxString cell = text;
    for (wxString::iterator c = cell.begin(); c != cell.end(); ++c) {
        if (*c == '\t' || *c == '\n' || *c == '\r')
            *c = ' ';
    }
    return cell;
}

struct Record
{
    // The line of the text it starts on, from 1.
    int line = 0;
    std::vector<wxString> fields;

    bool Blank() const
    {
        for (const wxString& field : fields) {
            if (!field.empty())
                return false;
        }
        return true;
    }
};

// Lines and columns as a spreadsheet writes them: a field in double quotes
// may hold the separator, line breaks (taken as spaces) and doubled quotes.
std::vector<Record> Records(const wxString& text, wxUniChar separator)
{
    std::vector<Record> records;
    Record record;
    record.line = 1;
    wxString field;
    int line = 1;
    bool quoted = false;
    bool atFieldStart = true;
    const auto endField = [&] {
        record.fields.push_back(field);
        field.clear();
        atFieldStart = true;
    };
    for (std::size_t i = 0; i < text.length(); ++i) {
        const wxUniChar c = text[i];
        const bool lineEnd = c == '\n' || c == '\r';
        if (lineEnd && c == '\r' && i + 1 < text.length() && text[i + 1] == '\n')
            ++i;
        if (quoted) {
            if (c == '"') {
                if (i + 1 < text.length() && text[i + 1] == '"') {
                    field += '"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else if (lineEnd) {
                field += ' ';
                ++line;
            } else {
                field += c;
            }
            continue;
        }
        if (c == '"' && atFieldStart) {
            quoted = true;
            atFieldStart = false;
        } else if (c == separator) {
            endField();
        } else if (lineEnd) {
            endField();
            records.push_back(record);
            record = Record();
            record.line = ++line;
        } else {
            field += c;
            atFieldStart = false;
        }
    }
    if (!field.empty() || !record.fields.empty() || !atFieldStart) {
        endField();
        records.push_back(record);
    }
    // Spreadsheets end what they copy with a line break, some with empty
    // lines more.
    while (!records.empty() && records.back().Blank())
        records.pop_back();
    return records;
}

bool IsHeader(const Record& record)
{
    if (record.fields.empty())
        return false;
    const wxString first = wxString(record.fields[0]).Trim(true).Trim(false);
    return first.CmpNoCase("From") == 0 || first.CmpNoCase("ID") == 0;
}

wxString AtLine(int line, const wxString& what)
{
    return wxString::Format("line %d: ", line) + what;
}

// An ID column's text: empty, or a board ID.
wxString IdProblem(const wxString& name, const wxString& text)
{
    long value = 0;
    if (text.empty() || (ParseWholeNumber(text, &value) && value >= 1))
        return wxString();
    return wxString::Format("%s \"%s\" is not a board ID (a whole number from 1 up)", name, text);
}

int HexDigit(wxUniChar c)
{
    if (c >= '0' && c <= '9')
        return static_cast<int>(c.GetValue() - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<int>(c.GetValue() - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return static_cast<int>(c.GetValue() - 'A' + 10);
    return -1;
}

// "#rrggbb" as a colour; false for anything else.
bool ParseHexColour(const wxString& text, Rgb* colour)
{
    if (text.length() != 7 || text[0] != '#')
        return false;
    unsigned char components[3];
    for (int i = 0; i < 3; ++i) {
        const int high = HexDigit(text[1 + 2 * i]);
        const int low = HexDigit(text[2 + 2 * i]);
        if (high < 0 || low < 0)
            return false;
        components[i] = static_cast<unsigned char>(high * 16 + low);
    }
    *colour = Rgb{components[0], components[1], components[2]};
    return true;
}

// The colour column: the index of a colour, -1 for none, or a problem.
wxString ColourProblem(const wxString& text, int* index)
{
    *index = -1;
    if (text.empty())
        return wxString();
    Rgb colour;
    if (ParseHexColour(text, &colour)) {
        *index = CubeIndex(colour);
        return wxString();
    }
    long value = 0;
    if (!ParseWholeNumber(text, &value))
        return wxString::Format(
            "Colour \"%s\" is neither a colour index (0 to 215) nor a colour #rrggbb", text);
    if (value < 0)
        return wxString::Format("Colour %ld is below 0", value);
    if (value >= CUBE_COLOUR_COUNT)
        return wxString::Format("Colour %ld is above %d", value, CUBE_COLOUR_COUNT - 1);
    *index = static_cast<int>(value);
    return wxString();
}

wxString BlinkProblem(const wxString& text)
{
    if (text.empty())
        return wxString();
    long value = 0;
    if (!ParseWholeNumber(text, &value))
        return wxString::Format("Blink \"%s\" is not a whole number", text);
    if (value < 0)
        return wxString::Format("Blink %ld is below 0", value);
    if (value > MAX_BLINK)
        return wxString::Format("Blink %ld is above %d", value, MAX_BLINK);
    return wxString();
}

wxString Trimmed(const wxString& text)
{
    wxString trimmed = text;
    return trimmed.Trim(true).Trim(false);
}

} // namespace

wxString RowsText(const Scenario& scenario, const std::vector<SceneRow>& rows)
{
    wxString text;
    for (const SceneRow& row : rows) {
        const wxString colour = row.cells[COLUMN_COLOUR].empty()
                                    ? wxString()
                                    : wxString::Format("%d", scenario.ColourIndex(row));
        text += OneCell(row.Text(COLUMN_FROM)) + '\t' + OneCell(row.Text(COLUMN_TO)) + '\t' +
                colour + '\t' + OneCell(row.Text(COLUMN_BLINK)) + '\t' +
                OneCell(row.Text(COLUMN_DESCRIPTION)) + '\n';
    }
    return text;
}

RowsFromText ReadRowsText(const wxString& text)
{
    RowsFromText read;
    const wxUniChar separator = text.Find('\t') != wxNOT_FOUND ? wxUniChar('\t') : wxUniChar(',');
    std::vector<Record> records = Records(text, separator);
    std::size_t first = 0;
    if (!records.empty() && IsHeader(records.front()))
        first = 1;
    if (first >= records.size()) {
        read.problem = "The text holds no rows.";
        return read;
    }
    for (std::size_t r = first; r < records.size(); ++r) {
        const Record& record = records[r];
        std::vector<wxString> fields = record.fields;
        // A spreadsheet copies the empty columns of its range too.
        while (fields.size() > COLUMN_COUNT && Trimmed(fields.back()).empty())
            fields.pop_back();
        if (fields.size() > COLUMN_COUNT) {
            read.problem = AtLine(
                record.line,
                wxString::Format("%d columns; a row has at most %d (From, To, Colour, Blink, "
                                 "Description)",
                                 static_cast<int>(fields.size()), COLUMN_COUNT));
            read.rows.clear();
            return read;
        }
        fields.resize(COLUMN_COUNT);
        for (int column : {COLUMN_FROM, COLUMN_TO, COLUMN_COLOUR, COLUMN_BLINK})
            fields[column] = Trimmed(fields[column]);
        wxString problem = IdProblem("From", fields[COLUMN_FROM]);
        if (problem.empty())
            problem = IdProblem("To", fields[COLUMN_TO]);
        int colour = -1;
        if (problem.empty())
            problem = ColourProblem(fields[COLUMN_COLOUR], &colour);
        if (problem.empty())
            problem = BlinkProblem(fields[COLUMN_BLINK]);
        if (!problem.empty()) {
            read.problem = AtLine(record.line, problem);
            read.rows.clear();
            return read;
        }
        SceneRow row;
        row.cells[COLUMN_FROM] = fields[COLUMN_FROM];
        row.cells[COLUMN_TO] = fields[COLUMN_TO];
        row.cells[COLUMN_BLINK] = fields[COLUMN_BLINK];
        row.cells[COLUMN_DESCRIPTION] = Trimmed(fields[COLUMN_DESCRIPTION]);
        if (colour >= 0) {
            row.cells[COLUMN_COLOUR] = " ";
            row.background = CubeColour(colour);
        }
        read.rows.push_back(row);
    }
    return read;
}

wxString SceneText(const Scenario& scenario, int position)
{
    Scenario one;
    one.defaultBackground = scenario.defaultBackground;
    if (position >= 0 && position < static_cast<int>(scenario.scenes.size()))
        one.scenes.push_back(scenario.scenes[position]);
    return wxString::FromUTF8(ScenarioText(one));
}

bool ReadSceneText(const wxString& text, Scene* scene)
{
    Scenario read;
    const std::string bytes = text.utf8_string();
    if (!ReadScenarioText(bytes, read) || read.scenes.empty() || bytes.empty())
        return false;
    *scene = read.scenes.front();
    return true;
}
