#pragma once

// Modal dialogs in tests are answered by the toolkit's testing hooks. An
// unexpected dialog must fail the test, never wait for a user that is not
// there: the default hook would show an assert dialog and then the real one.
#include <gtest/gtest.h>

#include <wx/colordlg.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>

#include <functional>
#include <stdexcept>

#include "ui/modal_dialogs.h"

#include "wx/testing.h"

class TestDialogHook : public wxTestingModalHook
{
public:
    TestDialogHook(const char* callerFile, int callerLine, const char* func)
        : wxTestingModalHook(callerFile, callerLine, func), file(callerFile), line(callerLine)
    {
    }

protected:
    // The dialog counts as open while the test answers it, as it would while
    // the user does.
    int Enter(wxDialog* dialog) override
    {
        ModalDialogOpen open(dialog);
        return wxTestingModalHook::Enter(dialog);
    }

    void ReportFailure(const wxString& message) override
    {
        ADD_FAILURE_AT(file, line) << message.utf8_string();
        throw std::runtime_error(message.utf8_string());
    }

private:
    const char* file;
    int line;
};

#undef wxTEST_DIALOG_HOOK_CLASS
#define wxTEST_DIALOG_HOOK_CLASS TestDialogHook

// A message box expected with its text: checks the text, then answers.
class ExpectMessage : public wxExpectModalBase<wxMessageDialog, ExpectMessage>
{
public:
    // The answer is given as for wxMessageBox: wxYES, wxNO, wxOK or wxCANCEL.
    ExpectMessage(const wxString& expectedMessage, int givenAnswer,
                  const wxString& expectedCaption = wxString())
        : message(expectedMessage), answer(DialogCode(givenAnswer)), caption(expectedCaption)
    {
    }

    // Runs `whileOpen` while the box is open, as the timer's ticks do.
    // A copy, so that wxTEST_DIALOG keeps it alive as it does any
    // expectation written in place.
    ExpectMessage WhileOpen(std::function<void()> action) const
    {
        ExpectMessage expectation(*this);
        expectation.whileOpen = std::move(action);
        return expectation;
    }

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        EXPECT_EQ(message.utf8_string(), dialog->GetMessage().utf8_string());
        if (!caption.empty()) {
            EXPECT_EQ(caption.utf8_string(), dialog->GetTitle().utf8_string());
        }
        if (whileOpen)
            whileOpen();
        return answer;
    }

    wxString GetDefaultDescription() const override { return "message box \"" + message + "\""; }

private:
    static int DialogCode(int answer)
    {
        switch (answer) {
        case wxYES:
            return wxID_YES;
        case wxNO:
            return wxID_NO;
        case wxCANCEL:
            return wxID_CANCEL;
        case wxOK:
            return wxID_OK;
        default:
            return answer;
        }
    }

    wxString message;
    int answer;
    wxString caption;
    std::function<void()> whileOpen;
};

// The text entry dialog has no built-in expectation: this one types a value.
template <> class wxExpectModal<wxTextEntryDialog> : public wxExpectModalBase<wxTextEntryDialog>
{
public:
    wxExpectModal(const wxString& typed, int givenAnswer = wxID_OK)
        : value(typed), answer(givenAnswer)
    {
    }

protected:
    int OnInvoked(wxTextEntryDialog* dialog) const override
    {
        dialog->SetValue(value);
        return answer;
    }

private:
    wxString value;
    int answer;
};

// The GTK colour dialog reads its data back from the widget after the hook
// returns, so the chosen data is pushed into the widget as well.
template <> class wxExpectModal<wxColourDialog> : public wxExpectModalBase<wxColourDialog>
{
public:
    explicit wxExpectModal(const wxColourData& chosen, int givenAnswer = wxID_OK)
        : data(chosen), answer(givenAnswer)
    {
    }

    // What the program put into the dialog before it was shown.
    mutable wxColourData offered;

    // The user leaves the palette as it was offered: the custom colours of
    // the given data are ignored. Copies, as WhileOpen of a message box is.
    wxExpectModal KeepingPalette() const
    {
        wxExpectModal expectation(*this);
        expectation.keepPalette = true;
        return expectation;
    }

    // The user saves a colour into one entry of the offered palette ("Save
    // color here"). GTK then writes back its whole palette: the offered
    // entries with that one replaced.
    wxExpectModal SavingIntoPalette(int entry, const wxColour& colour) const
    {
        wxExpectModal expectation(KeepingPalette());
        expectation.savedEntry = entry;
        expectation.savedColour = colour;
        return expectation;
    }

protected:
    int OnInvoked(wxColourDialog* dialog) const override
    {
        offered = dialog->GetColourData();
        if (answer == wxID_OK) {
            wxColourData answered = data;
            if (keepPalette) {
                for (int i = 0; i < wxColourData::NUM_CUSTOM; ++i)
                    answered.SetCustomColour(i, offered.GetCustomColour(i));
            }
            if (savedEntry >= 0)
                answered.SetCustomColour(savedEntry, savedColour);
            dialog->GetColourData() = answered;
            PushIntoWidget(dialog);
        }
        return answer;
    }

private:
    struct Access : wxColourDialog
    {
        static void Push(wxColourDialog* dialog) { (dialog->*(&Access::ColourDataToDialog))(); }
    };
    static void PushIntoWidget(wxColourDialog* dialog) { Access::Push(dialog); }

    wxColourData data;
    int answer;
    bool keepPalette = false;
    int savedEntry = -1;
    wxColour savedColour;
};

// Colour data with one chosen colour and, optionally, custom colours.
wxColourData ChosenColour(const wxColour& colour);
