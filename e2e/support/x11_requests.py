#!/usr/bin/python3
"""What a window manager or another X client would ask of the program's windows.

  x11_requests.py close WINDOW   sends the ICCCM close request (WM_DELETE_WINDOW)
  x11_requests.py focus          prints the window that has the input focus (0 for none,
                                 1 for the pointer root)
"""
import sys

from Xlib import X, display
from Xlib.protocol import event


def close(d, window_id):
    window = d.create_resource_object("window", window_id)
    message = event.ClientMessage(
        window=window,
        client_type=d.intern_atom("WM_PROTOCOLS"),
        data=(32, [d.intern_atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]),
    )
    window.send_event(message, event_mask=X.NoEventMask)
    d.sync()


def focus(d):
    focused = d.get_input_focus().focus
    print(focused if isinstance(focused, int) else focused.id)


def main(argv):
    d = display.Display()
    if argv[1:2] == ["close"] and len(argv) == 3:
        close(d, int(argv[2], 0))
    elif argv[1:] == ["focus"]:
        focus(d)
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
