#pragma once

// The toolkit's print dialog answered as a user who prints to a PDF file:
// GTK's own print dialog opens, with the file printer ("Print to File") and
// the output file chosen, and its Print button is pressed once the dialog
// has selected that printer. The print operation then runs as it does for
// the user and GTK's file printer writes the PDF.
#include <memory>
#include <string>

#include <wx/modalhook.h>

class PrintDialogAnswer;

class PrintToFile : public wxModalDialogHook
{
public:
    // Answers every print dialog opened while it lives.
    explicit PrintToFile(const std::string& pdfPath);
    ~PrintToFile() override;
    PrintToFile(const PrintToFile&) = delete;
    PrintToFile& operator=(const PrintToFile&) = delete;

    // Whether Print was pressed in GTK's dialog.
    bool PrintPressed() const;
    // Whether GTK's dialog offered to print all pages when Print was pressed.
    bool OfferedAllPages() const;

    // Lets GTK write the file: dispatches events until the PDF is complete
    // or `seconds` passed. False when no complete PDF appeared.
    bool WaitForPdf(int seconds) const;

    // A print dialog that one of these lets run, which the guard against
    // unexpected dialogs must let pass.
    static bool IsLetRun(wxDialog* dialog);

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog* dialog) override;

private:
    std::string path;
    std::unique_ptr<PrintDialogAnswer> answer;
};
