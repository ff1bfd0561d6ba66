/*
 * Lets the user choose an entry for each auxiliary input and converts between stored values and
 * list positions. The base constructor builds the lists and selects the values as raw positions;
 * the derived one, whose own copy of the values exists only after that, selects again through
 * InputPosition. OK reads the lists back through InputValue into that copy, while Cancel leaves it
 * as it was.
 */
#include "ui/input_config_dialog.h"

#include "ui/dialog_buttons.h"

#include <algorithm>
#include <climits>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>

int InputPosition(int value)
{
    // A value from an edited file may be far out of range; it must not
    // overflow into a valid position.
    const long long wide = value;
    // With four actions, -2 gives 2, 0 gives 0 and scene 3 gives 7. The smallest int has no
    // positive counterpart in int, hence the wider type; the result is capped at INT_MAX, which no
    // list reaches.
    const long long position = wide < 0 ? -wide : wide == 0 ? 0 : wide + INPUT_ACTION_COUNT;
    return static_cast<int>(std::min<long long>(position, INT_MAX));
}

// Position 2 gives -2 and position 7 gives scene 3. Position 4, the first scene, gives 0 just as
// "Restart" does, so it is shown as "Restart" next time.
int InputValue(int position)
{
    if (position < INPUT_ACTION_COUNT)
        return -position;
    return position - INPUT_ACTION_COUNT;
}

InputConfigDlg::InputConfigDlg(wxWindow* parent, const std::array<int, INPUT_COUNT>& values,
                               const wxArrayString& sceneNames, wxWindowID id,
                               const wxString& title, const wxPoint& pos, const wxSize& size,
                               long style)
    : wxDialog(parent, id, title, pos, size, style, "dialog")
{
    wxArrayString entries;
    for (const char* action : INPUT_ACTION_NAMES)
        entries.Add(action);
    // With one scene its name would only repeat "Restart".
    if (sceneNames.size() >= 2) {
        for (const wxString& name : sceneNames)
            entries.Add(name);
    }

    auto* topSizer = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxGridSizer(INPUT_COUNT, 2, 0, 0);
    for (int input = 0; input < INPUT_COUNT; ++input) {
        labels[input] = new wxStaticText(this, wxID_ANY, wxString::Format("Input %d", input + 1));
        grid->Add(labels[input], 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
        choices[input] = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, entries);
        grid->Add(choices[input], 0, wxALL | wxEXPAND, 5);
        SelectPosition(input, values[input]);
    }
    topSizer->Add(grid, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    const DialogButtons buttons = FinishDialogLayout(this, topSizer);
    line = buttons.line;
    buttonSizer = buttons.sizer;
    okButton = buttons.ok;
    cancelButton = buttons.cancel;

    // The handlers are virtual, so a click reaches the derived class's override though the base
    // class is named here.
    okButton->Bind(wxEVT_BUTTON, &InputConfigDlg::OnOK, this);
    cancelButton->Bind(wxEVT_BUTTON, &InputConfigDlg::OnCancel, this);
}

InputConfigDlg::~InputConfigDlg()
{
    // The buttons are child windows, destroyed later by the wxWidgets base class, so they still
    // exist here.
    okButton->Unbind(wxEVT_BUTTON, &InputConfigDlg::OnOK, this);
    cancelButton->Unbind(wxEVT_BUTTON, &InputConfigDlg::OnCancel, this);
}

void InputConfigDlg::SelectPosition(int input, int position)
{
    wxChoice* choice = choices[input];
    const bool listed = position >= 0 && position < static_cast<int>(choice->GetCount());
    // wxNOT_FOUND clears the selection, which OnOK relies on to recognise a value the list lacks.
    choice->SetSelection(listed ? position : wxNOT_FOUND);
}

LumidropInputConfig::LumidropInputConfig(wxWindow* parent,
                                         const std::array<int, INPUT_COUNT>& inputValues,
                                         const wxArrayString& sceneNames)
    : InputConfigDlg(parent, inputValues, sceneNames, wxID_ANY, "Input configuration"),
      values(inputValues)
{
    for (int input = 0; input < INPUT_COUNT; ++input)
        SelectPosition(input, InputPosition(values[input]));
}

void LumidropInputConfig::OnCancel(wxCommandEvent&)
{
    EndDialog(wxID_CANCEL);
}

void LumidropInputConfig::OnOK(wxCommandEvent&)
{
    for (int input = 0; input < INPUT_COUNT; ++input) {
        // With three scenes, a stored 9 has position 13 in a list of 7 entries: nothing is
        // selected and 9 is kept.
        const int position = choices[input]->GetSelection();
        // Nothing chosen: the value the list could not show stays.
        if (position != wxNOT_FOUND)
            values[input] = InputValue(position);
    }
    EndDialog(wxID_OK);
}
