#pragma once
class QWidget;

namespace kestova::shell {

// Asks the window manager to keep `window` out of the task bar and the pager. Call each time
// the window has been shown.
void keep_out_of_taskbar(QWidget& window);

}  // namespace kestova::shell
