/*
 * Routes messages between windows by number and keeps the shared tables of atoms and memory
 * blocks. A window takes its number from the bus on construction and gives it up on destruction,
 * so the bus must outlive its windows. Broadcast and Post both end in Send, which drops messages
 * for windows that have gone.
 */
#include "Dde.h"

#include "DosPath.h"

#include <QPointer>
#include <QTimer>

#include <vector>

namespace orv::install::dde {

Window::Window(Bus& bus) : bus_(bus), id_(bus.Register(this)) {}
Window::~Window() {
    bus_.Unregister(id_);
}

WindowId Bus::Register(Window* w) {
    // Numbers are not reused, so a late message cannot reach a newer window.
    const WindowId id = nextWindow_++;
    windows_[id] = w;
    return id;
}

void Bus::Unregister(WindowId id) {
    windows_.erase(id);
}

void Bus::Send(WindowId to, const Message& message) {
    const auto it = windows_.find(to);
    if (it != windows_.end())
        it->second->Receive(message);
}

void Bus::Broadcast(const Message& message) {
    // Receive may add or remove windows, so the loop walks a copy of the numbers.
    std::vector<WindowId> ids;
    for (const auto& [id, w] : windows_)
        if (id != message.From)
            ids.push_back(id);
    for (WindowId id : ids)
        Send(id, message); // a window may have gone meanwhile: Send checks
}

bool Bus::Post(WindowId to, const Message& message) {
    if (!IsWindow(to))
        return false;
    QPointer<Bus> self(this);
    // The message is copied into the queued call; destroying the bus cancels it.
    QTimer::singleShot(0, this, [self, to, message] {
        if (self)
            self->Send(to, message);
    });
    return true;
}

Atom Bus::AddAtom(const std::string& name) {
    for (auto& [atom, entry] : atoms_)
        if (DosEqualNoCase(entry.Name, name)) {
            ++entry.Uses;
            return atom;
        }
    const Atom atom = nextAtom_++;
    atoms_[atom] = AtomEntry{name, 1};
    return atom;
}

void Bus::DeleteAtom(Atom atom) {
    const auto it = atoms_.find(atom);
    // A name added twice survives the first delete and goes with the second.
    if (it != atoms_.end() && --it->second.Uses <= 0)
        atoms_.erase(it);
}

std::string Bus::AtomName(Atom atom) const {
    const auto it = atoms_.find(atom);
    return it == atoms_.end() ? std::string() : it->second.Name;
}

Handle Bus::Alloc(std::size_t bytes) {
    const Handle h = nextBlock_++;
    blocks_[h] = std::string(bytes, '\0');
    return h;
}

std::string* Bus::Lock(Handle handle) {
    const auto it = blocks_.find(handle);
    return it == blocks_.end() ? nullptr : &it->second;
}

bool Bus::Free(Handle handle) {
    return blocks_.erase(handle) != 0;
}

} // namespace orv::install::dde
