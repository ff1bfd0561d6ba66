/*
 * Holds one replaceable table of libftdi1 functions, which starts as a copy of the library's own,
 * so a swap leaves LibFtdiApi() intact.
 */
#include "link/ftdi_api.h"

namespace {

FtdiApi& ActiveApi()
{
    static FtdiApi api = LibFtdiApi();
    return api;
}

} // namespace

const FtdiApi& LibFtdiApi()
{
    // Filled by position, so the order must match the struct: ftdi_usb_reset and ftdi_usb_close
    // share a signature, and swapping them would still compile.
    static const FtdiApi api = {
        ::ftdi_new,
        ::ftdi_free,
        ::ftdi_usb_find_all,
        ::ftdi_list_free,
        ::ftdi_usb_get_strings2,
        ::ftdi_usb_open_dev,
        ::ftdi_usb_reset,
        ::ftdi_set_baudrate,
        ::ftdi_set_line_property,
        ::ftdi_set_line_property2,
        ::ftdi_setflowctrl,
        ::ftdi_setdtr_rts,
        ::ftdi_write_data,
        ::ftdi_tcioflush,
        ::ftdi_usb_close,
        ::ftdi_set_bitmode,
        ::ftdi_read_pins,
        ::ftdi_poll_modem_status,
    };
    return api;
}

const FtdiApi& CurrentFtdiApi()
{
    return ActiveApi();
}

FtdiApi SetFtdiApi(const FtdiApi& api)
{
    const FtdiApi previous = ActiveApi();
    ActiveApi() = api;
    return previous;
}
