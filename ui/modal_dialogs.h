#pragma once

// While a modal dialog is open, the handler that opened it waits in the
// middle of its work and the timer goes on ticking; the timer must not pull
// the scenario from under it. This counts the dialogs that are open.

// How many modal dialogs are open now.
int OpenModalDialogs();

// Starts counting; call once, before any dialog can open.
void CountModalDialogs();

// Counts a dialog as open for its lifetime, for dialogs that are answered
// without the toolkit showing them.
class ModalDialogOpen
{
public:
    ModalDialogOpen();
    ~ModalDialogOpen();
    ModalDialogOpen(const ModalDialogOpen&) = delete;
    ModalDialogOpen& operator=(const ModalDialogOpen&) = delete;
};
