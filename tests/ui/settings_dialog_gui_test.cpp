// The settings dialog on a real main window, with the ports listed from a
// device tree of the test's own and a double of the adapter list.
#include "board/board_fixture.h"
#include "board/fake_adapter.h"
#include "link/fake_sysfs.h"
#include "link/pseudo_terminal.h"
#include "support/frame_fixture.h"
#include "tests/scenario/ini_test_files.h"
#include "ui/dialog_controls.h"

#include "link/link.h"
#include "link/port_scan.h"
#include "ui/settings_dialog.h"

#include <wx/stattext.h>

#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using Names = std::vector<std::string>;
using Look = std::function<void(LumidropSettingsDlg&)>;

// The box that OK raises while the port list shows no entry, whether the stored port is missing
// from the list or the list is empty.
const char* const INVALID_PORT = "Invalid COM port selection.\nPlease verify the settings.";

// The settings dialog, answered as the user answers it: `whileOpen` looks at
// it and chooses, then OK or Cancel is clicked.
class ExpectSettings : public wxExpectModalBase<LumidropSettingsDlg, ExpectSettings>
{
public:
    // `look` may be left out: OnInvoked tests it before the call, and then the dialog is just
    // answered.
    explicit ExpectSettings(int givenButton, Look look = Look())
        : button(givenButton), whileOpen(std::move(look))
    {
    }

protected:
    // wxTEST_DIALOG runs this in place of the modal loop, and its result is what ShowModal gives
    // the caller. The order matters: `whileOpen` must see and change the controls before the
    // click, because the click makes the dialog act on them.
    int OnInvoked(LumidropSettingsDlg* dialog) const override
    {
        EXPECT_EQ("Settings", dialog->GetTitle().utf8_string());
        // On screen, as the user sees it: a box it raises belongs to it.
        dialog->Show();
        if (whileOpen)
            whileOpen(*dialog);
        // Any id other than wxID_OK clicks Cancel, yet the id itself is returned, so pass wxID_OK
        // or wxID_CANCEL to keep the click and the result in step.
        Click(button == wxID_OK ? dialog->okButton : dialog->cancelButton);
        return button;
    }

    wxString GetDefaultDescription() const override { return "settings dialog"; }

private:
    int button;
    Look whileOpen;
};

// Reads the line under the port choice as UTF-8 and without mnemonic marks, so that it compares
// with plain literals.
std::string Description(const LumidropSettingsDlg& dialog)
{
    return dialog.portDescription->GetLabelText().utf8_string();
}

// The ports of these tests: the adapter list and the device tree, in place
// of the system's while the object lives.
struct TestPorts
{
    // The members are built before this body runs, so the double is installed and the device tree
    // has a root by the time they are used here.
    TestPorts()
    {
        // Starts with no adapter, so a test that does not call Typical sees only the ports it adds
        // itself.
        FakeAdapter().listed.clear();
        previousRoot = SetSysfsRoot(sysfs.Root());
    }
    // This body runs before the members are destroyed, so the scan no longer points at the test's
    // tree when that tree goes.
    ~TestPorts() { SetSysfsRoot(previousRoot); }

    // An adapter of another product, a Lumidrop adapter, a USB serial
    // device and a UART on the board.
    void Typical()
    {
        // The first adapter is not offered as a port but still takes a number: the Lumidrop
        // adapter stands second and is therefore listed as "Lumidrop USB (2)".
        FakeAdapter().listed = {{"FT232R USB UART", "A1"}, {"Lumidrop USB", "LD01"}};
        sysfs.UsbDevice("usb1/1-1", "FTDI", "FT232R USB UART");
        // The path runs through usb1/1-1, the device declared above, and that is where the
        // description "FTDI FT232R USB UART" comes from. ttyS0 has no such device above it and so
        // has no description.
        sysfs.Tty("ttyUSB0", "usb1/1-1/1-1:1.0/ttyUSB0");
        sysfs.Tty("ttyS0", "platform/serial8250/tty/ttyS0", "4");
    }

    FakeAdapterInstalled adapter;
    FakeSysfs sysfs;
    std::string previousRoot;
};

// The tests choose by position in this list: 0 is the adapter, 1 the UART, 2 the USB serial
// device. Adapters come first and the ttys follow by name, although Typical adds ttyUSB0 before
// ttyS0.
const Names TYPICAL_PORTS = {"Lumidrop USB (2)", "/dev/ttyS0", "/dev/ttyUSB0"};

// `ports` is a member, so the test's adapter list and device tree are in place before SetUp and
// stay until after TearDown.
class SettingsDialogTest : public FrameTest
{
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // device tree that could not be made.
        ASSERT_TRUE(ports.sysfs.Ok());
    }

    // Calls the frame's handler directly, without a menu. It returns after the dialog is answered,
    // so the settings can be checked on the next line; call it inside wxTEST_DIALOG, which
    // supplies the answer.
    void OpenSettings()
    {
        wxCommandEvent command(wxEVT_MENU);
        frame->OnSettings(command);
    }

    TestPorts ports;
};

// Nothing is chosen by hand here: the dialog itself must find the stored name in the list. In the
// first two rows the stored spelling differs from the listed one, so the name found after OK can
// only have come from the list.
TEST_F(SettingsDialogTest, StoredPortIsChosenWithoutRegardToCaseAndOkStoresTheListedName)
{
    ports.Typical();
    const struct
    {
        const char* stored;
        const char* listed;
    } cases[] = {
        {"lumidrop usb (2)", "Lumidrop USB (2)"},
        {"/DEV/TTYUSB0", "/dev/ttyUSB0"},
        {"/dev/ttyS0", "/dev/ttyS0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        App().com = c.stored;
        // The speed is kept as a position in the speed list: 1 is "115200 (high)", and OK without
        // a new choice must leave it at 1.
        App().baud = 1;
        // Clears the message of the previous pass, which would otherwise satisfy the check at the
        // end of this one.
        frame->SetStatusText("", 0);
        wxTEST_DIALOG(
            OpenSettings(), ExpectSettings(wxID_OK, [&](LumidropSettingsDlg& dialog) {
                EXPECT_EQ(TYPICAL_PORTS, Entries(dialog.portChoice));
                EXPECT_EQ(c.listed, Shown(dialog.portChoice));
                EXPECT_EQ("115200 (high)", Shown(dialog.baudChoice));
                EXPECT_EQ((Names{"9600 (standard)", "115200 (high)"}), Entries(dialog.baudChoice));
            }));
        EXPECT_EQ(c.listed, Utf8(App().com));
        EXPECT_EQ(1, App().baud);
        EXPECT_EQ("Settings changed", Utf8(Status(0)));
    }
}

TEST_F(SettingsDialogTest, ChosenPortAndSpeedAreStored)
{
    ports.Typical();
    App().com = "/dev/ttyS0";
    wxTEST_DIALOG(OpenSettings(), ExpectSettings(wxID_OK, [](LumidropSettingsDlg& dialog) {
                      // Position 0 is "Lumidrop USB (2)" and differs from the stored /dev/ttyS0,
                      // so the check below fails if OK does not store the choice.
                      Choose(dialog.portChoice, 0);
                      Choose(dialog.baudChoice, 1);
                  }));
    EXPECT_EQ("Lumidrop USB (2)", Utf8(App().com));
    EXPECT_EQ(1, App().baud);
}

TEST_F(SettingsDialogTest, PortNotPresentShowsNoneSaysSoAndOkKeepsTheNameButStoresTheSpeed)
{
    ports.Typical();
    App().com = "/dev/ttyUSB7";
    // The error box expectation is built before the dialog exists. It therefore takes the address
    // of this pointer, which `whileOpen` fills in before OK is clicked.
    wxWindow* dialogShown = nullptr;
    wxTEST_DIALOG(OpenSettings(),
                  ExpectSettings(wxID_OK,
                                 [&](LumidropSettingsDlg& dialog) {
                                     dialogShown = &dialog;
                                     EXPECT_EQ("", Shown(dialog.portChoice));
                                     EXPECT_EQ("/dev/ttyUSB7: not present", Description(dialog));
                                     // Chosen to show that the two settings are stored
                                     // independently: the port is refused with the error box, the
                                     // speed still goes from the list into App().baud.
                                     Choose(dialog.baudChoice, 1);
                                 }),
                  ExpectErrorBox(INVALID_PORT, &dialogShown));
    // With no entry shown, OK must not overwrite the name with an empty one; the device may be
    // plugged in again later.
    EXPECT_EQ("/dev/ttyUSB7", Utf8(App().com));
    EXPECT_EQ(1, App().baud);
    EXPECT_EQ("Settings changed", Utf8(Status(0)));
}

TEST_F(SettingsDialogTest, NoPortsAtAllMeansOkAlwaysShowsTheError)
{
    // A name that no device of this machine has.
    App().com = "/dev/ttyS97";
    wxWindow* dialogShown = nullptr;
    wxTEST_DIALOG(OpenSettings(),
                  ExpectSettings(wxID_OK,
                                 [&](LumidropSettingsDlg& dialog) {
                                     dialogShown = &dialog;
                                     EXPECT_TRUE(Entries(dialog.portChoice).empty());
                                     EXPECT_EQ("/dev/ttyS97: not present", Description(dialog));
                                 }),
                  ExpectErrorBox(INVALID_PORT, &dialogShown));
    EXPECT_EQ("/dev/ttyS97", Utf8(App().com));
    EXPECT_EQ("Settings changed", Utf8(Status(0)));
}

TEST_F(SettingsDialogTest, SpeedTheListDoesNotHaveShowsNoneAndOkKeepsIt)
{
    ports.Typical();
    App().com = "/dev/ttyS0";
    // The list has the positions 0 and 1, so 7 selects nothing. After OK the value must still be 7
    // and not the "no selection" result of the empty choice.
    App().baud = 7;
    wxTEST_DIALOG(OpenSettings(), ExpectSettings(wxID_OK, [](LumidropSettingsDlg& dialog) {
                      EXPECT_EQ("", Shown(dialog.baudChoice));
                  }));
    EXPECT_EQ(7, App().baud);
    EXPECT_EQ("/dev/ttyS0", Utf8(App().com));
}

TEST_F(SettingsDialogTest, CancelChangesNoSetting)
{
    ports.Typical();
    App().com = "/dev/ttyS0";
    App().baud = 0;
    // Emptied first, so that an empty field at the end shows that Cancel wrote no message.
    frame->SetStatusText("", 0);
    wxTEST_DIALOG(OpenSettings(), ExpectSettings(wxID_CANCEL, [](LumidropSettingsDlg& dialog) {
                      // Both choices differ from the stored values, port 0 from /dev/ttyS0 at 1
                      // and speed 1 from 0, so a Cancel that stored either would be noticed.
                      Choose(dialog.portChoice, 0);
                      Choose(dialog.baudChoice, 1);
                  }));
    EXPECT_EQ("/dev/ttyS0", Utf8(App().com));
    EXPECT_EQ(0, App().baud);
    EXPECT_EQ("", Utf8(Status(0)));
}

TEST_F(SettingsDialogTest, LineUnderThePortSaysWhatTheChosenPortIs)
{
    ports.Typical();
    // Its name alone does not tell the user which device this is.
    App().com = "/dev/ttyUSB0";
    wxTEST_DIALOG(OpenSettings(), ExpectSettings(wxID_CANCEL, [](LumidropSettingsDlg& dialog) {
                      // Checked before any choice is made: the line must already describe the
                      // stored port when the dialog opens.
                      EXPECT_EQ("FTDI FT232R USB UART", Description(dialog));
                      const struct
                      {
                          int position;
                          const char* description;
                      } cases[] = {
                          {0, "Lumidrop USB, serial number LD01"},
                          {1, ""}, // the system tells nothing about a UART on the board
                          {2, "FTDI FT232R USB UART"},
                      };
                      for (const auto& c : cases) {
                          SCOPED_TRACE(c.position);
                          // The line has to follow each choice, including the change to the UART,
                          // where the text of the adapter chosen before must give way to an empty
                          // one.
                          Choose(dialog.portChoice, c.position);
                          EXPECT_EQ(c.description, Description(dialog));
                      }
                  }));
}

// The line under the list tells a stored port that works but is not listed
// (the virtual chain's link to a pseudo-terminal) from one that is gone and
// from one that is no port at all.
TEST_F(SettingsDialogTest, StoredPortTheScanDidNotFindIsNamedForWhatItIsAndStaysStored)
{
    ports.Typical();
    PseudoTerminal terminal;
    ASSERT_TRUE(terminal.Ok());
    TempDirectory directory;
    const std::string link = directory.File("lumidrop-boards");
    ASSERT_EQ(0, symlink(terminal.SlaveName().c_str(), link.c_str()));
    const std::string file = directory.File("show.cfg");
    WriteTextFile(file, "[Scene1]\nname=A\n");
    const std::string gone = directory.File("ttyUSB9");
    const struct
    {
        std::string stored;
        std::string description;
    } cases[] = {
        {terminal.SlaveName(), terminal.SlaveName() + ": not in the list"},
        {link, link + ": not in the list"},
        {gone, gone + ": not present"},
        {file, file + ": not a serial port"},
        {"/dev/null", "/dev/null: not a serial port"},
        {"Lumidrop USB (3)", "Lumidrop USB (3): not present"},
        {"", ""}, // nothing stored: nothing to say
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        App().com = wxString::FromUTF8(c.stored);
        wxTEST_DIALOG(OpenSettings(), ExpectSettings(wxID_CANCEL, [&](LumidropSettingsDlg& dialog) {
                          EXPECT_EQ("", Shown(dialog.portChoice));
                          EXPECT_EQ(c.description, Description(dialog));
                          // Another port chosen tells about that one instead.
                          Choose(dialog.portChoice, 2);
                          EXPECT_EQ("FTDI FT232R USB UART", Description(dialog));
                      }));
        EXPECT_EQ(c.stored, Utf8(App().com));
    }
}

TEST_F(SettingsDialogTest, AdaptersLeftOutForLackOfPermissionAreAnnouncedWithWhatToDo)
{
    const std::string advice = std::string("\n") + ADAPTER_PERMISSION_ADVICE;
    // The entries carrying -4 are the ones the text counts. The second row has one beside a usable
    // adapter and expects the singular; the third has two without names and expects "2 FTDI
    // adapters" and "them". The first has none, so the line is hidden and empty.
    const struct
    {
        std::vector<FakeListedDevice> listed;
        bool shown;
        std::string text;
    } cases[] = {
        {{{"Lumidrop USB", "LD01"}}, false, ""},
        {{{"Lumidrop USB", "LD01"}, {"Lumidrop USB", "LD02", -4}},
         true,
         "An FTDI adapter was left out: you may not open it." + advice},
        {{{"", "", -4}, {"", "", -4}},
         true,
         "2 FTDI adapters were left out: you may not open them." + advice},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        FakeAdapter().listed = c.listed;
        wxTEST_DIALOG(OpenSettings(), ExpectSettings(wxID_CANCEL, [&](LumidropSettingsDlg& dialog) {
                          EXPECT_EQ(c.shown, dialog.permissionAdvice->IsShown());
                          // Wrapped to the dialog's width: compared without the breaks.
                          wxString text = dialog.permissionAdvice->GetLabelText();
                          text.Replace("\n", " ");
                          wxString expected = c.text;
                          // The expected text has a break of its own before the advice, so it is
                          // flattened in the same way as the label.
                          expected.Replace("\n", " ");
                          EXPECT_EQ(Utf8(expected), Utf8(text));
                      }));
    }
}

TEST_F(SettingsDialogTest, RefreshListsWhatWasPluggedInAndKeepsTheChoiceWhilePresent)
{
    ports.Typical();
    App().com = "/dev/ttyS0";
    wxTEST_DIALOG(
        OpenSettings(), ExpectSettings(wxID_OK, [&](LumidropSettingsDlg& dialog) {
            // Another adapter arrives ahead of the others, and a
            // serial adapter; the chosen port moves down the list.
            FakeAdapter().listed.insert(FakeAdapter().listed.begin(), {"Lumidrop Mini", "LM01"});
            // No USB device is declared for this path; the port is listed all the same.
            ports.sysfs.Tty("ttyUSB1", "usb1/1-2/1-2:1.0/ttyUSB1");
            Click(dialog.refreshButton);
            // The numbers are positions in the whole adapter list: Mini is 1, the unlisted FT232R
            // is 2, and the Lumidrop USB moves from 2 to 3.
            EXPECT_EQ((Names{"Lumidrop Mini (1)", "Lumidrop USB (3)", "/dev/ttyS0", "/dev/ttyUSB0",
                             "/dev/ttyUSB1"}),
                      Entries(dialog.portChoice));
            // The choice is kept by name: /dev/ttyS0 was at position 1 and is now at 2.
            EXPECT_EQ("/dev/ttyS0", Shown(dialog.portChoice));
            // Position 3 did not exist in the old list of three, so a name looked up there could
            // not give /dev/ttyUSB0.
            Choose(dialog.portChoice, 3);
        }));
    // The name behind the entry follows the new list.
    EXPECT_EQ("/dev/ttyUSB0", Utf8(App().com));
}

TEST_F(SettingsDialogTest, RefreshAfterTheChosenPortWentAwayShowsNone)
{
    ports.Typical();
    App().com = "/dev/ttyUSB0";
    wxTEST_DIALOG(
        OpenSettings(), ExpectSettings(wxID_CANCEL, [&](LumidropSettingsDlg& dialog) {
            ports.sysfs.RemoveTty("ttyUSB0");
            Click(dialog.refreshButton);
            EXPECT_EQ((Names{"Lumidrop USB (2)", "/dev/ttyS0"}), Entries(dialog.portChoice));
            EXPECT_EQ("", Shown(dialog.portChoice));
            // The choice is cleared, but the line still names the port that went away.
            EXPECT_EQ("/dev/ttyUSB0: not present", Description(dialog));
        }));
}

TEST_F(SettingsDialogTest, RefreshFindsTheStoredPortOncePluggedIn)
{
    App().com = "lumidrop usb (1)";
    wxTEST_DIALOG(OpenSettings(), ExpectSettings(wxID_CANCEL, [&](LumidropSettingsDlg& dialog) {
                      EXPECT_EQ("", Shown(dialog.portChoice));
                      // While the port is missing its name appears as stored, in lower case; once
                      // Refresh finds it, the listed spelling is shown.
                      EXPECT_EQ("lumidrop usb (1): not present", Description(dialog));
                      FakeAdapter().listed = {{"Lumidrop USB", "LD01"}};
                      Click(dialog.refreshButton);
                      EXPECT_EQ("Lumidrop USB (1)", Shown(dialog.portChoice));
                      EXPECT_EQ("Lumidrop USB, serial number LD01", Description(dialog));
                  }));
}

// The run and the link end before the dialog opens, so that the adapter in
// use can be listed; OK closes the link once more.
class SettingsDuringARunTest : public BoardLinkTest
{
protected:
    void SetUp() override
    {
        BoardLinkTest::SetUp();
        ASSERT_TRUE(ports.sysfs.Ok());
        Command(&LumidropFrame::OnTransferRun);
        ASSERT_TRUE(frame->Session().State().running);
        ASSERT_TRUE(link_isopen());
        frame->SetStatusText("", 0);
    }

    Look ExpectStopped()
    {
        return [this](LumidropSettingsDlg&) {
            EXPECT_FALSE(frame->Session().State().running);
            EXPECT_FALSE(link_isopen());
        };
    }

    TestPorts ports;
};

TEST_F(SettingsDuringARunTest, CancelChangesNoSettingButTheRunIsStoppedAndTheLinkClosed)
{
    const wxString port = App().com;
    wxTEST_DIALOG(Command(&LumidropFrame::OnSettings),
                  ExpectSettings(wxID_CANCEL, ExpectStopped()));
    EXPECT_FALSE(frame->Session().State().running);
    EXPECT_FALSE(link_isopen());
    EXPECT_EQ(Utf8(port), Utf8(App().com));
    EXPECT_EQ("", Utf8(Status(0)));
    EXPECT_EQ("", Utf8(Status(1)));
}

TEST_F(SettingsDuringARunTest, OkClosesTheLinkAgainAndSaysSettingsChanged)
{
    const std::string port = pty.SlaveName();
    // The port of the run is a pseudo-terminal, which the device tree does
    // not list: the user picks a listed one, and the link is opened while
    // the dialog is open, as a transmission of another window could.
    ports.sysfs.Tty("ttyS0", "platform/serial8250/tty/ttyS0", "4");
    wxTEST_DIALOG(Command(&LumidropFrame::OnSettings),
                  ExpectSettings(wxID_OK, [&](LumidropSettingsDlg& dialog) {
                      ExpectStopped()(dialog);
                      Choose(dialog.portChoice, 0);
                      ASSERT_EQ(0, link_open(port.c_str(), 9600));
                  }));
    EXPECT_FALSE(link_isopen());
    EXPECT_FALSE(frame->Session().State().running);
    EXPECT_EQ("/dev/ttyS0", Utf8(App().com));
    EXPECT_EQ("Settings changed", Utf8(Status(0)));
}

} // namespace
