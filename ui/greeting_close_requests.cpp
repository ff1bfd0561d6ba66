#include "ui/greeting_close_requests.h"

#include <gtk/gtk.h>
#include <wx/toplevel.h>

namespace {

extern "C" void TakeGreetingEvent(GdkEvent* event, gpointer data)
{
    static_cast<GreetingCloseRequests*>(data)->Take(event);
}

// GTK's own handler, as GTK puts it in place.
extern "C" void HandleInGtk(GdkEvent* event, gpointer)
{
    gtk_main_do_event(event);
}

} // namespace

GreetingCloseRequests::GreetingCloseRequests(wxTopLevelWindow& closed, std::function<void()> told)
    : window(closed), requested(std::move(told))
{
    // GDK hands every event to one function, GTK's own unless replaced;
    // the greeting runs no wxYield, which would put GTK's back.
    gdk_event_handler_set(TakeGreetingEvent, this, nullptr);
}

GreetingCloseRequests::~GreetingCloseRequests()
{
    gdk_event_handler_set(HandleInGtk, nullptr, nullptr);
}

void GreetingCloseRequests::Take(GdkEvent* event)
{
    GtkWidget* widget = static_cast<GtkWidget*>(window.GetHandle());
    if (event->type == GDK_DELETE && widget != nullptr &&
        event->any.window == gtk_widget_get_window(widget)) {
        requested();
        return;
    }
    gtk_main_do_event(event);
}
