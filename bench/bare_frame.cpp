// The yardstick of the start-up benchmark: the toolkit's bare frame, at the
// program's default size, shown as soon as the application starts.
#include <wx/app.h>
#include <wx/frame.h>

class BareFrameApp : public wxApp
{
public:
    bool OnInit() override
    {
        auto* frame =
            new wxFrame(nullptr, wxID_ANY, "Bare frame", wxDefaultPosition, wxSize(480, 320));
        frame->Show();
        return true;
    }
};

wxIMPLEMENT_APP(BareFrameApp);
