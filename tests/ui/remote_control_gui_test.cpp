// Remote control of a real window over OSC, driven by liblo's oscsend and
// watched by its oscdump: commands put their scenes on the line and are
// answered in the window's own loop, releases and foreign senders do
// nothing, a subscriber follows a run's advance; the Remote control dialog
// switches it, refuses what is unsafe or cannot be, and shows the
// subscribers and the refused count; the status bar shows it is on.
#include "board/board_fixture.h"
#include "remote/osc_peer.h"
#include "support/osc_tools.h"
#include "ui/command_ids.h"
#include "ui/dialog_controls.h"
#include "ui/remote_control_dialog.h"

#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

namespace {

// What one scene of these tests sends: fade 0 and board `id` in colour 0.
std::string SceneBytes(int id)
{
    // Board ids count from 1 here and from 0 on the line, so board 2 is written as 01. The text
    // has 16 byte pairs and 15 spaces, 47 characters and the ending zero, which fits the 80.
    char text[80];
    std::snprintf(text, sizeof text, "F5 00 00 7F 7E F2 00 F5 %02X 00 01 00 F1 00 F3 00", id - 1);
    return text;
}

using Look = std::function<void(RemoteControlDialog&)>;

// The dialog, answered as the user answers it: `look` sees and chooses,
// then OK (which may raise a box) and, when it stays open, Cancel.
class ExpectRemoteControl : public wxExpectModalBase<RemoteControlDialog, ExpectRemoteControl>
{
public:
    // With clickOk false the dialog is only looked at and then cancelled, so its settings are not
    // applied.
    explicit ExpectRemoteControl(Look lookAndChoose, bool clickOk = true)
        : look(std::move(lookAndChoose)), ok(clickOk)
    {
    }

protected:
    // wxTEST_DIALOG calls this in place of the dialog's modal loop, and the value returned is what
    // ShowModal gives to the command.
    int OnInvoked(RemoteControlDialog* dialog) const override
    {
        EXPECT_EQ("Remote control", dialog->GetTitle().utf8_string());
        // The modal loop that would show the dialog does not run, so it is shown here before its
        // controls are used.
        dialog->Show();
        if (look)
            look(*dialog);
        if (ok) {
            // An error box raised by this click is answered by the next expectation in the same
            // wxTEST_DIALOG, so a test that provokes one lists it after this one.
            Click(dialog->okButton);
            // OK ended it when it could.
            if (dialog->GetReturnCode() == wxID_OK)
                return wxID_OK;
        }
        // Reached when only looking was asked for, or when OK was refused and the dialog stayed
        // open.
        Click(dialog->cancelButton);
        return wxID_CANCEL;
    }

    // wxWidgets names the dialog with this text when an expected dialog does not appear.
    wxString GetDefaultDescription() const override { return "remote control dialog"; }

private:
    Look look;
    bool ok;
};

// SetValue sends no event, so the handler that enables the dependent controls would not run. The
// event is built and sent by hand, with the same source and value as a user's click.
void Check(wxCheckBox* box, bool on)
{
    box->SetValue(on);
    wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
    event.SetEventObject(box);
    event.SetInt(on);
    box->ProcessWindowEvent(event);
}

// As with Check, setting the value alone would leave the dialog's handler unaware of the choice.
void Choose(wxRadioButton* button)
{
    button->SetValue(true);
    wxCommandEvent event(wxEVT_RADIOBUTTON, button->GetId());
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
}

// Joins a window on a board link with an OSC port. A test sends a packet, lets the window's loop
// serve it, and then compares both the answer to the peer and the bytes on the line.
class RemoteWindowTest : public BoardLinkTest
{
protected:
    void SetUp() override
    {
        BoardLinkTest::SetUp();
        // Three scenes with their hold times: the first holds one second, the others have 0, which
        // means they stay until something moves the show on.
        MakeScenes({1.0, 0.0, 0.0});
        OpenLinkAndForget();
        // A port that was free a moment ago, so the tests do not depend on a fixed number that
        // another program may hold.
        oscPort = FreeUdpPort();
        ASSERT_GT(oscPort, 0);
    }

    void TearDown() override
    {
        // Remote control is stopped while the window it drives still exists.
        frame->Remote().StopOsc();
        BoardLinkTest::TearDown();
    }

    // Puts the settings in the application first, because StartRemoteControl takes no arguments.
    // The allow-list is empty unless a test names senders.
    void SwitchOn(const char* allow = "")
    {
        App().remote.oscPort = oscPort;
        App().remote.oscAllow = allow;
        frame->StartRemoteControl();
        ASSERT_TRUE(frame->Remote().OscOn());
    }

    // The window's loop serves the commands that came, until the peer has
    // an answer; none when nothing comes within the time.
    std::vector<std::string> Answer(const OscPeer& peer)
    {
        Packet packet;
        // The commands are served by this same thread, so the peer may not block for its answer:
        // each round runs the pending events and then polls with a wait of 0.
        DispatchUntil([&] {
            wxTheApp->ProcessPendingEvents();
            return peer.Receive(packet, std::chrono::milliseconds(0));
        });
        // When the time runs out, the packet is still empty and so is the list, which fails a
        // comparison with an expected reply.
        return packet.empty() ? std::vector<std::string>() : PacketTexts(packet);
    }

    // The loop runs a while; nothing comes.
    bool Quiet(const OscPeer& peer)
    {
        Packet packet;
        // Twenty rounds of 10 ms give a late reply about 200 ms to appear. The events are run in
        // each round, so silence means the command was served and not merely left waiting.
        for (int round = 0; round < 20; ++round) {
            wxTheApp->ProcessPendingEvents();
            if (peer.Receive(packet, std::chrono::milliseconds(10)))
                return false;
        }
        return true;
    }

    void StartRun()
    {
        Command(&LumidropFrame::OnTransferRun);
        ASSERT_TRUE(frame->Session().State().running);
    }

    // Keep-alive traffic is left out, so an empty string means that no scene was sent.
    std::string TakeScenes() { return line.TakeWithoutKeepAlive(); }

    int oscPort = 0;
};

TEST_F(RemoteWindowTest, CommandsPutTheirScenesOnTheLineAndAreAnsweredInTheWindowsLoop)
{
    SwitchOn();
    OscPeer peer;
    ASSERT_TRUE(peer.Ok());
    using Message = std::vector<std::string>;
    // The cases run in order on one window and build on each other. Go 2 and go 3 move the
    // selection, the 0.0 release of scene 1 does nothing, and previous steps from 3 back to 2
    // without sending. The first pause is refused as no run is going. Run then starts at scene 2,
    // which is why its bytes are those of scene 2.
    const struct
    {
        Message sent;
        std::string reply; // empty: none
        std::string scenes;
    } cases[] = {
        {{"/lumidrop/go", "i", "2"}, "/lumidrop/reply/go s \"ok\"", SceneBytes(2)},
        {{"/lumidrop/go/3", "f", "1.0"}, "/lumidrop/reply/go s \"ok\"", SceneBytes(3)},
        {{"/lumidrop/go/1", "f", "0.0"}, "", ""},
        {{"/lumidrop/previous"}, "/lumidrop/reply/previous s \"ok\"", ""},
        {{"/lumidrop/pause"}, "/lumidrop/error ss \"/lumidrop/pause\" \"No run is going.\"", ""},
        {{"/lumidrop/run"}, "/lumidrop/reply/run s \"ok\"", SceneBytes(2)},
        {{"/lumidrop/pause", "i", "1"}, "/lumidrop/reply/pause s \"ok\"", ""},
        // Auto transfer ends the run and sends the selected scene.
        {{"/lumidrop/autotransfer", "i", "1"},
         "/lumidrop/reply/autotransfer s \"ok\"",
         SceneBytes(2)},
        {{"/lumidrop/erase"},
         "/lumidrop/error ss \"/lumidrop/erase\" \"No such address: /lumidrop/erase; the commands "
         "are run, stop, next, previous, go, pause, resume, input, autotransfer, subscribe, "
         "unsubscribe, state.\"",
         ""},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.sent[0]);
        ASSERT_TRUE(peer.Send(oscPort, OscsendBytes(entry.sent)));
        if (entry.reply.empty())
            EXPECT_TRUE(Quiet(peer));
        else
            EXPECT_EQ(std::vector<std::string>{entry.reply}, Answer(peer));
        // Checked for each case, also those with an error or no reply, so a refused command that
        // still sent a scene would be caught.
        EXPECT_EQ(entry.scenes, TakeScenes());
    }
    // What the remote did, the window shows as its own buttons' would be.
    EXPECT_TRUE(frame->IsAutoTransferOn());
    // Page index 1 is scene 2, where the previous command left the selection.
    EXPECT_EQ(1, frame->Notebook()->GetSelection());
}

TEST_F(RemoteWindowTest, ASubscriberFollowsTheRunsAdvanceInOrder)
{
    SwitchOn();
    StartRun();
    Oscdump dump;
    ASSERT_TRUE(dump.Ok());
    // The subscriber names the port it listens on, because oscsend sends from a different one.
    ASSERT_TRUE(Oscsend(oscPort, {"/lumidrop/subscribe", "i", std::to_string(dump.Port())}));
    EXPECT_EQ("/lumidrop/state/show sii \"\" 3 0", dump.NextMessage());
    EXPECT_EQ("/lumidrop/state/scene is 1 \"Scene 1\"", dump.NextMessage());
    EXPECT_EQ("/lumidrop/state/running i 1", dump.NextMessage());
    // A subscription is answered with the whole state, seven messages here. The first three are
    // checked by text above, of the other four only that they come.
    for (int message = 3; message < 7; ++message)
        EXPECT_FALSE(dump.NextMessage().empty()) << message;

    // Scene 1 holds a second: ten ticks, then scene 2, which holds.
    Ticks(10);
    std::vector<std::string> changes;
    // Collects until the remaining time of -1, which stands for a scene without an end. An empty
    // message, when nothing more comes, also ends the loop, so a missing change fails the
    // comparison instead of hanging the test.
    for (std::string line; (line = dump.NextMessage()) != "";) {
        changes.push_back(line);
        if (line == "/lumidrop/state/remaining f -1.000000")
            break;
    }
    // Ten ticks bring a single message at half a second and not one for each tick, and the change
    // of scene comes before the new scene's remaining time.
    EXPECT_EQ((std::vector<std::string>{"/lumidrop/state/remaining f 0.500000",
                                        "/lumidrop/state/scene is 2 \"Scene 2\"",
                                        "/lumidrop/state/remaining f -1.000000"}),
              changes);
    // The active scene counts from 0 here but from 1 in the messages, so 1 is the scene 2 reported
    // above.
    EXPECT_EQ(1, frame->Session().State().active);
    ASSERT_TRUE(Oscsend(oscPort, {"/lumidrop/stop"}));
    // oscsend has returned by now, but the command is only served when the window's loop runs, so
    // the loop is turned until the run has ended.
    ASSERT_TRUE(DispatchUntil([&] {
        wxTheApp->ProcessPendingEvents();
        return !frame->Session().State().running;
    }));
    // Scene 0 with an empty name tells a subscriber that no scene is active.
    EXPECT_EQ("/lumidrop/state/scene is 0 \"\"", dump.NextMessage());
    EXPECT_EQ("/lumidrop/state/running i 0", dump.NextMessage());
}

TEST_F(RemoteWindowTest, ForeignSendersAreIgnoredAndTheDialogCountsThem)
{
    SwitchOn("127.0.0.1");
    OscPeer foreign("127.0.0.2");
    ASSERT_TRUE(foreign.Send(oscPort, OscsendBytes({"/lumidrop/go", "i", "3"})));
    EXPECT_TRUE(Quiet(foreign));
    // The refused go must not reach the board either; a missing reply alone would not prove that.
    EXPECT_EQ("", TakeScenes());
    Oscdump dump;
    ASSERT_TRUE(dump.Ok());
    ASSERT_TRUE(Oscsend(oscPort, {"/lumidrop/subscribe", "i", std::to_string(dump.Port())}));
    // The first message proves that the subscription was served, so the dialog opened next must
    // list it.
    EXPECT_FALSE(dump.NextMessage().empty());

    // The lambda checks what the dialog shows; the false at the end cancels it, so OSC is not
    // started again.
    wxTEST_DIALOG(
        Command(&LumidropFrame::OnRemoteControl, ID_REMOTE_CONTROL),
        ExpectRemoteControl(
            [&](RemoteControlDialog& dialog) {
                EXPECT_TRUE(dialog.oscOn->GetValue());
                EXPECT_EQ(oscPort, dialog.oscPort->GetValue());
                EXPECT_TRUE(dialog.thisComputer->GetValue());
                EXPECT_EQ("Listening on 127.0.0.1:" + std::to_string(oscPort),
                          dialog.listening->GetLabel().utf8_string());
                // An ASSERT, because the next line reads the first entry.
                ASSERT_EQ(1u, dialog.subscribers->GetCount());
                const std::string subscriber = dialog.subscribers->GetString(0).utf8_string();
                // A position of 0 means the entry begins with this text. What follows the bracket
                // is left open.
                EXPECT_EQ(0u, subscriber.find("127.0.0.1:" + std::to_string(dump.Port()) + " ("))
                    << subscriber;
                // One packet was sent from the foreign address, so the count is 1; the allowed
                // subscription must not add to it.
                EXPECT_EQ("Refused: 1 packets from computers not on the list",
                          dialog.refused->GetLabel().utf8_string());
            },
            false));
}

TEST_F(RemoteWindowTest, TheDialogSwitchesOscAndRefusesWhatIsUnsafeOrCannotBe)
{
    EXPECT_FALSE(frame->Remote().OscOn());
    // Three fields while remote control is off. The fourth exists only while it is on and is gone
    // again at the end of the test.
    EXPECT_EQ(3, frame->GetStatusBar()->GetFieldsCount());
    wxTEST_DIALOG(Command(&LumidropFrame::OnRemoteControl, ID_REMOTE_CONTROL),
                  ExpectRemoteControl([&](RemoteControlDialog& dialog) {
                      EXPECT_FALSE(dialog.oscOn->GetValue());
                      EXPECT_FALSE(dialog.oscPort->IsEnabled());
                      EXPECT_EQ("Remote control over OSC is off",
                                dialog.listening->GetLabel().utf8_string());
                      // Sent through the box's own event, so the dialog enables the port. The
                      // allow-list stays disabled while only this computer may send.
                      Check(dialog.oscOn, true);
                      EXPECT_TRUE(dialog.oscPort->IsEnabled());
                      EXPECT_FALSE(dialog.allowList->IsEnabled());
                      dialog.oscPort->SetValue(oscPort);
                  }));
    ASSERT_TRUE(frame->Remote().OscOn());
    EXPECT_EQ("127.0.0.1:" + std::to_string(oscPort), frame->Remote().OscStatus().listening);
    EXPECT_EQ(oscPort, App().remote.oscPort);
    EXPECT_TRUE(App().remote.kept);
    // Must hold before the fourth field is read.
    ASSERT_EQ(4, frame->GetStatusBar()->GetFieldsCount());
    EXPECT_EQ("Remote: OSC", Utf8(Status(3)));
    EXPECT_EQ("Remote control is on", Utf8(Status(0)));
    OscPeer peer;
    ASSERT_TRUE(peer.Send(oscPort, OscsendBytes({"/lumidrop/go", "i", "3"})));
    // A real command is answered, so OSC is truly on and not just shown as such.
    EXPECT_EQ(std::vector<std::string>{"/lumidrop/reply/go s \"ok\""}, Answer(peer));

    // The network without a list of who may send is refused, and OSC stays
    // as it was.
    const std::string unsafe =
        "OSC on 0.0.0.0 would let any computer on the network drive the "
        "show: name the computers that may in the allow-list (osc_allow, "
        "--osc-allow), or listen on 127.0.0.1 only.";
    // The expectations are built before the dialog exists, so the error box is given the address
    // of this pointer, and the lambda fills it in once the dialog is open.
    wxWindow* dialogWindow = nullptr;
    wxTEST_DIALOG(Command(&LumidropFrame::OnRemoteControl, ID_REMOTE_CONTROL),
                  ExpectRemoteControl([&](RemoteControlDialog& dialog) {
                      dialogWindow = &dialog;
                      Choose(dialog.localNetwork);
                      EXPECT_TRUE(dialog.allowList->IsEnabled());
                  }),
                  ExpectErrorBox(unsafe, &dialogWindow));
    // Neither the setting nor the listening address took over the refused choice, so a later start
    // would not pick it up.
    EXPECT_EQ("127.0.0.1", App().remote.oscBind.utf8_string());
    EXPECT_EQ("127.0.0.1:" + std::to_string(oscPort), frame->Remote().OscStatus().listening);

    // A port another program holds: said, and OSC goes on where it was.
    OscPeer holder;
    // The peer keeps its socket open until the test ends, so its port is surely taken when the
    // dialog tries it.
    ASSERT_TRUE(holder.Ok());
    wxTEST_DIALOG(Command(&LumidropFrame::OnRemoteControl, ID_REMOTE_CONTROL),
                  ExpectRemoteControl([&](RemoteControlDialog& dialog) {
                      dialogWindow = &dialog;
                      dialog.oscPort->SetValue(holder.Port());
                  }),
                  ExpectErrorBox("The OSC port " + std::to_string(holder.Port()) +
                                     " on 127.0.0.1 is in use by another program: choose another "
                                     "port.",
                                 &dialogWindow));
    EXPECT_EQ("127.0.0.1:" + std::to_string(oscPort), frame->Remote().OscStatus().listening);
    // Sent to the old port: the failed change must not have closed the socket that was in use.
    ASSERT_TRUE(peer.Send(oscPort, OscsendBytes({"/lumidrop/next"})));
    EXPECT_EQ(std::vector<std::string>{"/lumidrop/reply/next s \"ok\""}, Answer(peer));

    wxTEST_DIALOG(
        Command(&LumidropFrame::OnRemoteControl, ID_REMOTE_CONTROL),
        ExpectRemoteControl([&](RemoteControlDialog& dialog) { Check(dialog.oscOn, false); }));
    EXPECT_FALSE(frame->Remote().OscOn());
    // Port 0 in the settings stands for OSC being off.
    EXPECT_EQ(0, App().remote.oscPort);
    EXPECT_EQ(3, frame->GetStatusBar()->GetFieldsCount());
    EXPECT_EQ("Remote control is off", Utf8(Status(0)));
    // Sending succeeds although nobody listens, since UDP makes no connection. Only the silence
    // that follows shows that OSC is off.
    ASSERT_TRUE(peer.Send(oscPort, OscsendBytes({"/lumidrop/next"})));
    EXPECT_TRUE(Quiet(peer));
}

} // namespace
