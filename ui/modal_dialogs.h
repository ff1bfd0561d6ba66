#pragma once

// While a modal dialog is open, the handler that opened it waits in the
// middle of its work and the timer goes on ticking; the timer must not pull
// the scenario from under it. This counts the dialogs that are open.

class wxDialog;

// Dialogs under which a run goes on: their handlers took what they need
// before the dialog opened (the input configuration dialog its own copy of
// the names, the print dialog its report), so a tick changes nothing they
// work on, and the boards go on with the show meanwhile.
bool RunGoesOnUnder(const wxDialog* dialog);

// How many modal dialogs that hold the run back are open now.
int OpenModalDialogs();

// The modal dialog opened last of those open now, of any kind; nullptr when
// none is.
wxDialog* InnermostModalDialog();

// Starts counting; call once, before any dialog can open.
void CountModalDialogs();

// Counts a dialog as open for its lifetime, for dialogs that are answered
// without the toolkit showing them.
class ModalDialogOpen
{
public:
    explicit ModalDialogOpen(const wxDialog* dialog);
    ~ModalDialogOpen();
    ModalDialogOpen(const ModalDialogOpen&) = delete;
    ModalDialogOpen& operator=(const ModalDialogOpen&) = delete;

private:
    bool counted;
};
