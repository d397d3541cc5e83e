// An in-process stand-in for Windows DDE: windows that exchange initiate,
// acknowledge, execute and terminate messages, global atoms, and global
// memory blocks that carry the execute commands.
#pragma once

#include <QObject>

#include <cstddef>
#include <map>
#include <string>

namespace orv::install::dde {

using WindowId = int;    // 0 is no window
using Atom = unsigned;   // 0 is no atom
using Handle = unsigned; // 0 is no block

enum class Kind { Initiate, Ack, Execute, Terminate };

struct Message {
    Kind Type = Kind::Initiate;
    WindowId From = 0;
    Atom Application = 0; // Initiate, Ack of an initiate
    Atom Topic = 0;
    Handle Data = 0;      // Execute, Ack of an execute
    bool Positive = true; // Ack
};

class Bus;

// A window taking part in conversations.  It registers itself on creation
// and leaves the bus when destroyed.
class Window {
public:
    explicit Window(Bus& bus);
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    WindowId Id() const { return id_; }
    Bus& DdeBus() const { return bus_; }
    virtual void Receive(const Message& message) = 0;

private:
    Bus& bus_;
    WindowId id_;
};

class Bus : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool IsWindow(WindowId id) const { return windows_.count(id) != 0; }
    // Delivered at once (SendMessage).
    void Send(WindowId to, const Message& message);
    // Sent at once to every window but the sender.
    void Broadcast(const Message& message);
    // Queued and delivered when events are next processed (PostMessage);
    // false when there is no such window.
    bool Post(WindowId to, const Message& message);

    // Global atoms: names compared without regard to case, counted uses.
    Atom AddAtom(const std::string& name);
    void DeleteAtom(Atom atom);
    std::string AtomName(Atom atom) const;
    std::size_t AtomCount() const { return atoms_.size(); }

    // Global memory blocks.
    Handle Alloc(std::size_t bytes);
    std::string* Lock(Handle handle); // the block's bytes, null when freed
    bool Free(Handle handle);
    std::size_t LiveBlocks() const { return blocks_.size(); }

private:
    friend class Window;
    WindowId Register(Window* w);
    void Unregister(WindowId id);

    struct AtomEntry {
        std::string Name;
        int Uses = 0;
    };
    std::map<WindowId, Window*> windows_;
    std::map<Atom, AtomEntry> atoms_;
    std::map<Handle, std::string> blocks_;
    WindowId nextWindow_ = 1;
    Atom nextAtom_ = 0xC000;
    Handle nextBlock_ = 1;
};

} // namespace orv::install::dde
