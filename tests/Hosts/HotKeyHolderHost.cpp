// A second client of the X server that holds one key combination, so tests can watch the program meet a chord
// another application owns. Usage: quorvel-test-hotkey-holder <X keycode> <modifier mask>
// It grabs the combination on the root window, prints "held" (or "refused <X error code>" and exits 1), and
// keeps the grab until its standard input closes.
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::cerr << "usage: quorvel-test-hotkey-holder <X keycode> <modifier mask>\n";
        return 2;
    }
    const auto keycode = static_cast<xcb_keycode_t>(std::strtoul(argv[1], nullptr, 0));
    const auto modifiers = static_cast<std::uint16_t>(std::strtoul(argv[2], nullptr, 0));

    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::cerr << "no display\n";
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_void_cookie_t cookie =
        xcb_grab_key_checked(connection, 1, root, modifiers, keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    if (xcb_generic_error_t *error = xcb_request_check(connection, cookie)) {
        std::cout << "refused " << int(error->error_code) << std::endl;
        std::free(error);
        return 1;
    }
    std::cout << "held" << std::endl;

    std::string ignored;
    while (std::getline(std::cin, ignored)) {
    }
    xcb_disconnect(connection);
    return 0;
}
