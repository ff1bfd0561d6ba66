#pragma once

#include <ftdi.h>

// The libftdi1 functions that the link uses, called through this table so
// that tests can put a double of the adapter in place of the library.
struct FtdiApi
{
    ftdi_context* (*ftdi_new)();
    void (*ftdi_free)(ftdi_context* ftdi);
    int (*ftdi_usb_find_all)(ftdi_context* ftdi, ftdi_device_list** devices, int vendor,
                             int product);
    void (*ftdi_list_free)(ftdi_device_list** devices);
    int (*ftdi_usb_get_strings2)(ftdi_context* ftdi, libusb_device* device, char* manufacturer,
                                 int manufacturerLength, char* description, int descriptionLength,
                                 char* serial, int serialLength);
    int (*ftdi_usb_open_dev)(ftdi_context* ftdi, libusb_device* device);
    int (*ftdi_usb_reset)(ftdi_context* ftdi);
    int (*ftdi_set_baudrate)(ftdi_context* ftdi, int baudrate);
    int (*ftdi_set_line_property)(ftdi_context* ftdi, ftdi_bits_type bits,
                                  ftdi_stopbits_type stopBits, ftdi_parity_type parity);
    int (*ftdi_set_line_property2)(ftdi_context* ftdi, ftdi_bits_type bits,
                                   ftdi_stopbits_type stopBits, ftdi_parity_type parity,
                                   ftdi_break_type breakType);
    int (*ftdi_setflowctrl)(ftdi_context* ftdi, int flowControl);
    int (*ftdi_setdtr_rts)(ftdi_context* ftdi, int dtr, int rts);
    int (*ftdi_write_data)(ftdi_context* ftdi, const unsigned char* buffer, int size);
    int (*ftdi_tcioflush)(ftdi_context* ftdi);
    int (*ftdi_usb_close)(ftdi_context* ftdi);
    int (*ftdi_set_bitmode)(ftdi_context* ftdi, unsigned char bitmask, unsigned char mode);
    int (*ftdi_read_pins)(ftdi_context* ftdi, unsigned char* pins);
    int (*ftdi_poll_modem_status)(ftdi_context* ftdi, unsigned short* status);
};

// The table of the real library.
const FtdiApi& LibFtdiApi();

// The table in use (the real library unless a test replaced it).
const FtdiApi& CurrentFtdiApi();

// Puts `api` in place and returns the table that was in use.
FtdiApi SetFtdiApi(const FtdiApi& api);
