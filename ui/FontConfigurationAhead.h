// The font configuration read ahead: fontconfig's files and its caches of the installed fonts
// are read on a thread of their own while Qt connects to the display and loads its platform,
// instead of on the program's own thread when the main window measures its first text, which
// would otherwise wait for them. fontconfig reads its configuration once a process, for
// whichever thread asks first, and Qt's font database takes it from there as it would have
// read it itself.
#pragma once

#include <thread>

namespace orv::ui {

class FontConfigurationAhead {
public:
    // Starts the reading.
    FontConfigurationAhead();
    // Waits for it, if Wait() did not.
    ~FontConfigurationAhead();
    FontConfigurationAhead(const FontConfigurationAhead&) = delete;
    FontConfigurationAhead& operator=(const FontConfigurationAhead&) = delete;

    // Waits until the configuration is read: before the first window is made.
    void Wait();

private:
    std::thread reader_;
};

} // namespace orv::ui
