#pragma once

// The input configuration dialog: what each auxiliary input does during a
// run, one of four actions or a jump to a scene.
#include "scenario/scenario_model.h"

#include <array>

#include <wx/arrstr.h>
#include <wx/dialog.h>

class wxButton;
class wxChoice;
class wxStaticLine;
class wxStaticText;
class wxStdDialogButtonSizer;

// Every input's list: the four actions (INPUT_ACTION_NAMES), then the scene
// names when there are two scenes or more.

// Position in the list for a stored input value: -v for a negative value,
// 0 for 0 ("Restart"), v + 4 for a scene v above the first.
int InputPosition(int value);
// The value stored for a position in the list: 0 for "Restart", the negated
// position for the other actions, the scene's index for a scene name.
int InputValue(int position);

// The controls only; OK and Cancel go to the virtual handlers.
class InputConfigDlg : public wxDialog
{
public:
    // Each choice shows its value as a raw position until the derived class
    // sets it.
    InputConfigDlg(wxWindow* parent, const std::array<int, INPUT_COUNT>& values,
                   const wxArrayString& sceneNames, wxWindowID id = wxID_ANY,
                   const wxString& title = wxEmptyString, const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize, long style = wxDEFAULT_DIALOG_STYLE);
    ~InputConfigDlg() override;

    std::array<wxStaticText*, INPUT_COUNT> labels{};
    std::array<wxChoice*, INPUT_COUNT> choices{};
    wxStaticLine* line = nullptr;
    wxStdDialogButtonSizer* buttonSizer = nullptr;
    wxButton* okButton = nullptr;
    wxButton* cancelButton = nullptr;

protected:
    virtual void OnCancel(wxCommandEvent& event) { event.Skip(); }
    virtual void OnOK(wxCommandEvent& event) { event.Skip(); }

    // Selects `position` in the choice of `input`, or nothing when the list
    // has no such entry.
    void SelectPosition(int input, int position);
};

// Converts between the stored input values and the lists.
class LumidropInputConfig : public InputConfigDlg
{
public:
    LumidropInputConfig(wxWindow* parent, const std::array<int, INPUT_COUNT>& inputValues,
                        const wxArrayString& sceneNames);

    // The inputs' values; after OK, what the user chose. An input whose
    // list shows no selection keeps its value.
    std::array<int, INPUT_COUNT> values;

protected:
    void OnCancel(wxCommandEvent& event) override;
    void OnOK(wxCommandEvent& event) override;
};
