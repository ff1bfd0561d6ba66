// "Pair a phone" on a real window: the QR code is the code of the link shown
// beneath it, the link's code pairs one device over real HTTP, the device is
// listed and Revoke removes it; the status bar tells the phone remote is on.
#include "board/board_fixture.h"
#include "remote/qr_code.h"
#include "support/free_port.h"
#include "ui/pair_phone_dialog.h"

#include <cstdlib>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>

namespace {

// One request over a socket of its own; the whole answer as it came.
std::string Exchange(int port, const std::string& request)
{
    // Close-on-exec keeps the socket from programs the test starts, such as the shell that removes
    // the folder.
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A failed connection gives an empty answer. It holds no status line, so the caller's
    // comparison fails and no error needs passing on.
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return {};
    }
    (void)!write(fd, request.data(), request.size());
    std::string answer;
    char buffer[4096];
    ssize_t got;
    // Reads until the server closes the connection, which is why a request has to ask for
    // "Connection: close"; on a connection kept open this would wait on. A read error ends the
    // loop as well, with what has come so far.
    while ((got = read(fd, buffer, sizeof buffer)) > 0)
        answer.append(buffer, static_cast<std::size_t>(got));
    close(fd);
    return answer;
}

// Runs the window's HTTP server on a free port, with a device list in a folder of its own, so that
// each test starts without paired devices.
class PairPhoneTest : public BoardLinkTest
{
protected:
    void SetUp() override
    {
        BoardLinkTest::SetUp();
        // An array, not a literal, because mkdtemp writes the real name over the X's.
        char pattern[] = "/tmp/lumidrop-pair-XXXXXX";
        folder = mkdtemp(pattern);
        port = FreeTcpPort();
        // Stopped first, so that the list and the port are both in place when the server starts
        // again below.
        frame->Remote().Http().Stop();
        frame->Remote().Http().SetDevicesFile(folder + "/remote-devices.ini");
        App().remote.httpPort = port;
        frame->StartRemoteControl();
        ASSERT_TRUE(frame->Remote().Http().On());
    }

    void TearDown() override
    {
        // The server stops before its folder is deleted, and the port goes back to 0 because the
        // settings belong to the application, not to this window.
        frame->Remote().Http().Stop();
        App().remote.httpPort = 0;
        std::system(("rm -rf '" + folder + "'").c_str());
        BoardLinkTest::TearDown();
    }

    std::string folder;
    int port = 0;
};

TEST_F(PairPhoneTest, TheCodeShowsTheLinkWhoseCodePairsOneDeviceThatRevokeRemoves)
{
    EXPECT_EQ("Remote: HTTP", frame->GetStatusBar()->GetStatusText(3).utf8_string());
    PairPhoneDialog dialog(frame, frame->Remote().Http());
    const std::string link = dialog.Link().utf8_string();
    // The code follows the # sign. Browsers keep that part of a link to themselves, so it is not
    // sent when the page is fetched.
    const std::string base = "http://127.0.0.1:" + std::to_string(port) + "/pair#";
    ASSERT_EQ(0u, link.find(base)) << link;
    EXPECT_EQ(link, dialog.linkText->GetLabel().utf8_string());

    // The picture is the code of that link, module by module.
    QrCode expected;
    ASSERT_TRUE(MakeQrCode(link, expected));
    const wxImage shown = dialog.code->GetBitmap().ConvertToImage();
    // The quiet zone counts twice, once for each side.
    const int side = (expected.size + 2 * QR_QUIET_ZONE) * PairPhoneDialog::MODULE_PIXELS;
    ASSERT_EQ(side, shown.GetWidth());
    // Starting below zero takes in the quiet zone, so the margin is compared too.
    for (int y = -QR_QUIET_ZONE; y < expected.size + QR_QUIET_ZONE; ++y) {
        for (int x = -QR_QUIET_ZONE; x < expected.size + QR_QUIET_ZONE; ++x) {
            // Two pixels into the module rather than on its edge: the first column, at x =
            // -QR_QUIET_ZONE, is read at pixel 2. This needs modules wider than two pixels.
            const int px = (x + QR_QUIET_ZONE) * PairPhoneDialog::MODULE_PIXELS + 2;
            const int py = (y + QR_QUIET_ZONE) * PairPhoneDialog::MODULE_PIXELS + 2;
            ASSERT_EQ(expected.Dark(x, y), shown.GetRed(px, py) == 0) << x << "," << y;
        }
    }

    const std::string body = "{\"code\": \"" + link.substr(base.size()) + "\", \"name\": \"Desk\"}";
    const std::string request =
        "POST /api/v1/pair HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
        "\r\nContent-Type: application/json\r\nConnection: close\r\n"
        "Content-Length: " +
        std::to_string(body.size()) + "\r\n\r\n" + body;
    const std::string answer = Exchange(port, request);
    EXPECT_EQ(0u, answer.find("HTTP/1.1 200")) << answer;
    EXPECT_NE(std::string::npos, answer.find("{\"name\":\"Desk\",\"role\":\"operator\"}"));
    // The very same request again is refused, as the code was used up by the first.
    EXPECT_EQ(0u, Exchange(port, request).find("HTTP/1.1 401"));

    dialog.ShowDevices();
    ASSERT_EQ(1, dialog.devices->GetItemCount());
    EXPECT_EQ("Desk", dialog.devices->GetItemText(0, 0).utf8_string());
    EXPECT_EQ("operator", dialog.devices->GetItemText(0, 1).utf8_string());
    EXPECT_FALSE(dialog.revoke->IsEnabled());
    dialog.devices->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    // Filling the list again must keep the selection, and with it the button enabled.
    dialog.ShowDevices();
    ASSERT_TRUE(dialog.revoke->IsEnabled());
    // The click is made by hand and handled before ProcessWindowEvent returns, so the lists can be
    // checked straight after it.
    wxCommandEvent click(wxEVT_BUTTON, dialog.revoke->GetId());
    click.SetEventObject(dialog.revoke);
    dialog.revoke->ProcessWindowEvent(click);
    EXPECT_EQ(0, dialog.devices->GetItemCount());
    EXPECT_TRUE(frame->Remote().Http().Devices().Devices().empty());

    // A viewer's code comes with the role chosen.
    dialog.role->SetSelection(1);
    dialog.MakeCode();
    EXPECT_NE(link, dialog.Link().utf8_string());
}

} // namespace
