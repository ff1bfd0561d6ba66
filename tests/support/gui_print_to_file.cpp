#include "support/print_to_file.h"

#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include <wx/evtloop.h>
#include <wx/gtk/print.h>
#include <wx/printdlg.h>
#include <wx/timer.h>

namespace {

wxDialog* g_letRun = nullptr;

// The file printer's name, as GTK's file back end calls it.
const char* const FILE_PRINTER = "Print to File";
// How long GTK's dialog may take to list the file printer.
const auto PRINTER_TIMEOUT = std::chrono::seconds(30);
const int POLL_MS = 50;

bool IsCompletePdf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A PDF ends with its end-of-file mark once it is written out.
    const std::string::size_type tail = text.size() > 16 ? text.size() - 16 : 0;
    return text.compare(0, 5, "%PDF-") == 0 && text.find("%%EOF", tail) != std::string::npos;
}

// GTK's print dialog while one is open.
GtkPrintUnixDialog* OpenPrintDialog()
{
    GtkPrintUnixDialog* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* window = windows; window; window = window->next) {
        if (GTK_IS_PRINT_UNIX_DIALOG(window->data) &&
            gtk_widget_get_visible(GTK_WIDGET(window->data)))
            found = GTK_PRINT_UNIX_DIALOG(window->data);
    }
    g_list_free(windows);
    return found;
}

} // namespace

// Watches for GTK's dialog from the dialog's own event loop, as a user
// waits for the printer list, and presses Print or, when the file printer
// never shows, Cancel.
class PrintDialogAnswer : public wxTimer
{
public:
    PrintDialogAnswer() : deadline(std::chrono::steady_clock::now() + PRINTER_TIMEOUT)
    {
        Start(POLL_MS);
    }

    void Notify() override
    {
        GtkPrintUnixDialog* dialog = OpenPrintDialog();
        if (!dialog)
            return;
        GtkPrinter* printer = gtk_print_unix_dialog_get_selected_printer(dialog);
        if (printer && std::strcmp(gtk_printer_get_name(printer), FILE_PRINTER) == 0) {
            GtkPrintSettings* settings = gtk_print_unix_dialog_get_settings(dialog);
            allPages = gtk_print_settings_get_print_pages(settings) == GTK_PRINT_PAGES_ALL;
            g_object_unref(settings);
            Stop();
            printed = true;
            gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
        } else if (std::chrono::steady_clock::now() > deadline) {
            Stop();
            ADD_FAILURE() << "GTK's print dialog did not select \"" << FILE_PRINTER << "\"";
            gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
        }
    }

    const std::chrono::steady_clock::time_point deadline;
    bool printed = false;
    bool allPages = false;
};

PrintToFile::PrintToFile(const std::string& pdfPath) : path(pdfPath)
{
    Register();
}

PrintToFile::~PrintToFile()
{
    Unregister();
}

bool PrintToFile::PrintPressed() const
{
    return answer && answer->printed;
}

bool PrintToFile::OfferedAllPages() const
{
    return answer && answer->allPages;
}

bool PrintToFile::IsLetRun(wxDialog* dialog)
{
    return dialog && dialog == g_letRun;
}

int PrintToFile::Enter(wxDialog* dialog)
{
    auto* print = dynamic_cast<wxGtkPrintDialog*>(dialog);
    if (!print)
        return wxID_NONE;
    // The choices a user makes in the dialog, made in the settings that the
    // dialog opens with: the print data's native settings are shared by its
    // copies, so the operation that the dialog starts reads these.
    wxPrintData& data = print->GetPrintData();
    data.SetPrinterName(FILE_PRINTER);
    auto* native = static_cast<wxGtkPrintNativeData*>(data.GetNativeData());
    GtkPrintSettings* settings = native->GetPrintConfig();
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, ("file://" + path).c_str());
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    answer = std::make_unique<PrintDialogAnswer>();
    g_letRun = dialog;
    return wxID_NONE;
}

void PrintToFile::Exit(wxDialog* dialog)
{
    if (dialog != g_letRun)
        return;
    g_letRun = nullptr;
    answer->Stop();
}

bool PrintToFile::WaitForPdf(int seconds) const
{
    if (!answer || !answer->printed)
        return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    while (!IsCompletePdf(path) && std::chrono::steady_clock::now() < deadline)
        loop.DispatchTimeout(10);
    return IsCompletePdf(path);
}
