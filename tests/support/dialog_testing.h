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
    TestDialogHook(const char* file, int line, const char* func)
        : wxTestingModalHook(file, line, func), m_file(file), m_line(line)
    {
    }

protected:
    // The dialog counts as open while the test answers it, as it would while
    // the user does.
    int Enter(wxDialog* dialog) override
    {
        ModalDialogOpen open;
        return wxTestingModalHook::Enter(dialog);
    }

    void ReportFailure(const wxString& message) override
    {
        ADD_FAILURE_AT(m_file, m_line) << message.utf8_string();
        throw std::runtime_error(message.utf8_string());
    }

private:
    const char* m_file;
    int m_line;
};

#undef wxTEST_DIALOG_HOOK_CLASS
#define wxTEST_DIALOG_HOOK_CLASS TestDialogHook

// A message box expected with its text: checks the text, then answers.
class ExpectMessage : public wxExpectModalBase<wxMessageDialog, ExpectMessage>
{
public:
    // The answer is given as for wxMessageBox: wxYES, wxNO, wxOK or wxCANCEL.
    ExpectMessage(const wxString& message, int answer, const wxString& caption = wxString())
        : m_message(message), m_answer(DialogCode(answer)), m_caption(caption)
    {
    }

    // Runs `whileOpen` while the box is open, as the timer's ticks do.
    // A copy, so that wxTEST_DIALOG keeps it alive as it does any
    // expectation written in place.
    ExpectMessage WhileOpen(std::function<void()> whileOpen) const
    {
        ExpectMessage expectation(*this);
        expectation.m_whileOpen = std::move(whileOpen);
        return expectation;
    }

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        EXPECT_EQ(m_message.utf8_string(), dialog->GetMessage().utf8_string());
        if (!m_caption.empty()) {
            EXPECT_EQ(m_caption.utf8_string(), dialog->GetTitle().utf8_string());
        }
        if (m_whileOpen)
            m_whileOpen();
        return m_answer;
    }

    wxString GetDefaultDescription() const override { return "message box \"" + m_message + "\""; }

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

    wxString m_message;
    int m_answer;
    wxString m_caption;
    std::function<void()> m_whileOpen;
};

// The text entry dialog has no built-in expectation: this one types a value.
template <> class wxExpectModal<wxTextEntryDialog> : public wxExpectModalBase<wxTextEntryDialog>
{
public:
    wxExpectModal(const wxString& value, int answer = wxID_OK)
        : m_value(value), m_answer(answer) { }

protected:
    int OnInvoked(wxTextEntryDialog* dialog) const override
    {
        dialog->SetValue(m_value);
        return m_answer;
    }

private:
    wxString m_value;
    int m_answer;
};

// The GTK colour dialog reads its data back from the widget after the hook
// returns, so the chosen data is pushed into the widget as well.
template <> class wxExpectModal<wxColourDialog> : public wxExpectModalBase<wxColourDialog>
{
public:
    explicit wxExpectModal(const wxColourData& data, int answer = wxID_OK)
        : m_data(data), m_answer(answer)
    {
    }

    // What the program put into the dialog before it was shown.
    mutable wxColourData offered;

    // The user leaves the palette as it was offered: the custom colours of
    // the given data are ignored. Copies, as WhileOpen of a message box is.
    wxExpectModal KeepingPalette() const
    {
        wxExpectModal expectation(*this);
        expectation.m_keepPalette = true;
        return expectation;
    }

    // The user saves a colour into one entry of the offered palette ("Save
    // color here"). GTK then writes back its whole palette: the offered
    // entries with that one replaced.
    wxExpectModal SavingIntoPalette(int entry, const wxColour& colour) const
    {
        wxExpectModal expectation(KeepingPalette());
        expectation.m_savedEntry = entry;
        expectation.m_savedColour = colour;
        return expectation;
    }

protected:
    int OnInvoked(wxColourDialog* dialog) const override
    {
        offered = dialog->GetColourData();
        if (m_answer == wxID_OK) {
            wxColourData data = m_data;
            if (m_keepPalette) {
                for (int i = 0; i < wxColourData::NUM_CUSTOM; ++i)
                    data.SetCustomColour(i, offered.GetCustomColour(i));
            }
            if (m_savedEntry >= 0)
                data.SetCustomColour(m_savedEntry, m_savedColour);
            dialog->GetColourData() = data;
            PushIntoWidget(dialog);
        }
        return m_answer;
    }

private:
    struct Access : wxColourDialog
    {
        static void Push(wxColourDialog* dialog) { (dialog->*(&Access::ColourDataToDialog))(); }
    };
    static void PushIntoWidget(wxColourDialog* dialog) { Access::Push(dialog); }

    wxColourData m_data;
    int m_answer;
    bool m_keepPalette = false;
    int m_savedEntry = -1;
    wxColour m_savedColour;
};

// Colour data with one chosen colour and, optionally, custom colours.
wxColourData ChosenColour(const wxColour& colour);
