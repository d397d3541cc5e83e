/*
 * Plays the Program Manager's side of a DDE conversation and turns its commands into freedesktop
 * menu files. Receive passes the text of an Execute message to Execute, which has ParseDdeCommands
 * split it and then runs CreateGroup and AddItem command by command; WriteMenu lists the items of
 * the current group at the end. The current group and its items outlast a message, so a group may
 * be opened in one and filled in the next, while the list of written files starts anew with each
 * Execute. A group has to be opened before its items, as their file names contain its name.
 */
#include "XdgProgman.h"

#include "DosPath.h"
#include "Process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace orv::install {

QString XdgDataHome() {
    // A variable that is unset and one that is set but empty both give the default.
    const QString v = qEnvironmentVariable("XDG_DATA_HOME");
    return v.isEmpty() ? QDir::homePath() + "/.local/share" : v;
}

QString XdgConfigHome() {
    const QString v = qEnvironmentVariable("XDG_CONFIG_HOME");
    return v.isEmpty() ? QDir::homePath() + "/.config" : v;
}

namespace {

// A ')' ends a command's parameters only where the command ends with it,
// right before its ']' (blanks between): one inside a name, as in
// "Caf\xe9 (new)", is part of the name.
bool ClosesCommand(const std::string& text, std::size_t after) {
    // `after` is the position behind the ')'. In "AddItem(A.EXE,Tool (new))]" the first ')' is
    // followed by another ')' and is text; the second is followed by ']' and closes.
    while (after < text.size() && (text[after] == ' ' || text[after] == '\t'))
        ++after;
    return after < text.size() && text[after] == ']';
}

} // namespace

std::string Unquoted(const std::string& parameter) {
    // The length test keeps a lone quote from serving as both the opening and the closing one.
    if (parameter.size() < 2 || parameter.front() != '"' || parameter.back() != '"')
        return parameter;
    std::string text;
    for (std::size_t i = 1; i + 1 < parameter.size(); ++i) {
        if (parameter[i] == '"') {
            // Inside, only doubled quotes: one quote each.
            if (i + 2 >= parameter.size() || parameter[i + 1] != '"')
                return parameter;
            ++i;
        }
        text += parameter[i];
    }
    return text;
}

bool ParseDdeCommands(const std::string& text, std::vector<DdeCommand>& commands) {
    // Commands read before a syntax error stay in the vector, so a caller must go by the result,
    // not by what the vector holds.
    commands.clear();
    std::size_t i = 0;
    auto skipBlanks = [&] {
        while (i < text.size() &&
               (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n'))
            ++i;
    };
    while (true) {
        skipBlanks();
        // A NUL ends the text like its real end does; a text of blanks alone is valid and holds no
        // commands.
        if (i >= text.size() || text[i] == '\0')
            return true;
        if (text[i] != '[')
            return false;
        ++i;
        DdeCommand cmd;
        while (i < text.size() && text[i] != '(' && text[i] != ']')
            cmd.Name += text[i++];
        // "AddItem (" and "AddItem(" must give the same name, as Execute compares names whole.
        while (!cmd.Name.empty() && cmd.Name.back() == ' ')
            cmd.Name.pop_back();
        if (i < text.size() && text[i] == '(') {
            ++i;
            std::string param;
            bool quoted = false;
            bool closed = false;
            // A quote opens quoted text only where a parameter or one of
            // its words begins ("6" Ruler" names a six-inch ruler); inside,
            // a doubled quote is text and a single one closes.
            auto atWordStart = [&] {
                return param.empty() || param.back() == ' ' || param.back() == '\t';
            };
            while (i < text.size()) {
                const char c = text[i++];
                // This test comes before the one that toggles `quoted`, or a doubled quote would
                // close the text. The pair stays doubled in the parameter, just as the outer
                // quotes stay, because Unquoted and CommandWords need both to tell text from
                // grouping.
                if (quoted && c == '"' && i < text.size() && text[i] == '"') {
                    param += "\"\"";
                    ++i;
                    continue;
                }
                if (c == '"' && (quoted || atWordStart()))
                    quoted = !quoted;
                // In "C:\A,B\X.EXE",Tool the comma between the quotes is text and the one after
                // them separates, which gives two parameters.
                if (!quoted && c == ',') {
                    cmd.Parameters.push_back(param);
                    param.clear();
                } else if (!quoted && c == ')' && ClosesCommand(text, i)) {
                    // Empty parentheses give one empty parameter, not none; AddItem and Execute
                    // therefore test the first parameter for being empty as well.
                    cmd.Parameters.push_back(param);
                    closed = true;
                    break;
                } else {
                    param += c;
                }
            }
            // The text ran out inside the parentheses, for instance because a quote was never
            // closed.
            if (!closed)
                return false;
        }
        skipBlanks();
        if (i >= text.size() || text[i] != ']')
            return false;
        ++i;
        // Only blanks outside the quotes are cut: a quoted parameter begins and ends with its
        // quote, so blanks inside it stay.
        for (std::string& p : cmd.Parameters) {
            std::size_t b = 0, e = p.size();
            while (b < e && p[b] == ' ')
                ++b;
            while (e > b && p[e - 1] == ' ')
                --e;
            p = p.substr(b, e - b);
        }
        commands.push_back(cmd);
    }
}

QString DesktopExecText(const QString& program, const QStringList& arguments) {
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    auto quote = [](const QString& arg) {
        // An empty argument must be written as a pair of quotes, or it would vanish between the
        // blanks that join the parts.
        bool needs = arg.isEmpty();
        for (QChar c : arg)
            if (reserved.contains(c))
                needs = true;
        QString out;
        if (!needs) {
            out = arg;
        } else {
            out = "\"";
            for (QChar c : arg) {
                // Between double quotes these four characters still have a meaning in an Exec
                // line; the other reserved ones are made plain by the quotes alone.
                if (c == '"' || c == '`' || c == '$' || c == '\\')
                    out += '\\';
                out += c;
            }
            out += "\"";
        }
        // '%' starts a field code in an Exec line, with or without quotes, so a literal one is
        // doubled.
        out.replace("%", "%%");
        return out;
    };
    QStringList parts;
    parts << quote(program);
    for (const QString& a : arguments)
        parts << quote(a);
    // The blanks added here separate arguments; those within an argument are already in quotes. An
    // argument a$b is "a\$b" at this point and "a\\$b" in the file.
    QString exec = parts.join(' ');
    // Desktop entry strings escape the backslash once more.
    exec.replace("\\", "\\\\");
    return exec;
}

namespace {

// The part of a file name that stands for a group or an item name: its
// ASCII letters and digits in lower case, '-' for each run of anything
// else.  A name that holds more than ASCII letters, digits and single
// blanks gets a hash of its exact text as well, so that names that differ
// only in other characters ("Gr\xf6\xdfe", "Gr\xfc\xdfe", "A-B", "A B") get files
// of their own; names differing only in ASCII case are one.
QString FileNamePart(const std::string& text) {
    const QString name = HostText(text);
    QString out;
    // Blanks at the ends and double blanks are lost in the file name, so a name that has them is
    // not plain: " Tool" would otherwise share a file with "Tool".
    bool plain =
        !name.isEmpty() && !name.startsWith(' ') && !name.endsWith(' ') && !name.contains("  ");
    for (QChar c : name.toLower()) {
        // The limit of 128 is needed because isLetterOrNumber also accepts accented letters.
        const bool letterOrDigit = c.unicode() < 128 && c.isLetterOrNumber();
        if (letterOrDigit)
            out += c;
        else if (!out.endsWith('-'))
            out += '-';
        // "Risk Tool" and "Risk-Tool" both become "risk-tool", but the '-' makes the second not
        // plain, so only that one gets a hash.
        if (!letterOrDigit && c != ' ')
            plain = false;
    }
    while (out.endsWith('-'))
        out.chop(1);
    while (out.startsWith('-'))
        out.remove(0, 1);
    // Names without an ASCII letter or digit, such as "***", end up here; they are never plain, so
    // the hash keeps them apart.
    if (out.isEmpty())
        out = QStringLiteral("item");
    // A plain name that ends in what looks like a hash ("Risk Tool
    // 14ba0f47") is hashed too, so that it never takes the file of the
    // hashed form of another name ("Risk-Tool").
    static const QRegularExpression hashLike(QStringLiteral("-[0-9a-f]{8}$"));
    if (plain && hashLike.match(out).hasMatch())
        plain = false;
    if (!plain) {
        // FNV-1a over the UTF-8 bytes: the same name gives the same file on
        // every installation.
        std::uint32_t hash = 2166136261u;
        for (const char b : name.toUtf8()) {
            // Where char is signed, a byte from 0x80 up would be extended with one bits and change
            // the upper part of the hash; the cast prevents this.
            hash ^= static_cast<unsigned char>(b);
            hash *= 16777619u;
        }
        // Padding to eight digits keeps the form that hashLike looks for, also when the hash has
        // leading zeros.
        out += '-' + QString::number(hash, 16).rightJustified(8, '0');
    }
    return out;
}

QString EntryValue(const QString& text) {
    QString v = text;
    // The backslash goes first: replaced later, it would double the backslashes that the other
    // replacements put in.
    v.replace("\\", "\\\\").replace("\n", "\\n").replace("\r", "\\r").replace("\t", "\\t");
    return v;
}

bool WriteText(const QString& path, const QString& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed write
    // leaves an earlier file as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = text.toUtf8();
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

} // namespace

XdgProgmanServer::XdgProgmanServer(dde::Bus& bus, const DosSystem& dos) : Window(bus), dos_(dos) {}

void XdgProgmanServer::Receive(const dde::Message& m) {
    dde::Bus& bus = DdeBus();
    switch (m.Type) {
    case dde::Kind::Initiate: {
        // Atom 0 is the DDE wildcard for any application or topic. A request for another server
        // gets no answer at all.
        const bool app =
            m.Application == 0 || DosEqualNoCase(bus.AtomName(m.Application), "PROGMAN");
        const bool topic = m.Topic == 0 || DosEqualNoCase(bus.AtomName(m.Topic), "PROGMAN");
        if (!app || !topic)
            return;
        client_ = m.From;
        dde::Message ack;
        ack.Type = dde::Kind::Ack;
        ack.From = Id();
        ack.Application = bus.AddAtom("PROGMAN");
        ack.Topic = bus.AddAtom("PROGMAN");
        bus.Send(m.From, ack);
        return;
    }
    case dde::Kind::Execute: {
        std::string text;
        if (const std::string* block = bus.Lock(m.Data)) {
            text = *block;
            // The block may be longer than the command text in it, so whatever follows the first
            // NUL is dropped.
            const auto nul = text.find('\0');
            if (nul != std::string::npos)
                text.resize(nul);
        }
        dde::Message ack;
        ack.Type = dde::Kind::Ack;
        ack.From = Id();
        ack.Data = m.Data;
        // The commands run before the answer is posted, so a positive answer means that the files
        // have been written.
        ack.Positive = Execute(text);
        bus.Post(m.From, ack);
        return;
    }
    case dde::Kind::Terminate: {
        // Only the current client's Terminate is answered; clearing client_ keeps a repeated one
        // from being answered again.
        if (m.From == client_) {
            dde::Message t;
            t.Type = dde::Kind::Terminate;
            t.From = Id();
            bus.Post(m.From, t);
            client_ = 0;
        }
        return;
    }
    case dde::Kind::Ack:
        return;
    }
}

bool XdgProgmanServer::Execute(const std::string& text) {
    written_.clear();
    std::vector<DdeCommand> commands;
    // The whole text is parsed before the first command runs, so a syntax error at its end means
    // that nothing is written.
    if (!ParseDdeCommands(text, commands))
        return false;
    bool ok = true;
    for (const DdeCommand& c : commands) {
        if (DosEqualNoCase(c.Name, "CreateGroup") || DosEqualNoCase(c.Name, "ShowGroup")) {
            // The call stands before "&& ok" so that it is made even when an earlier command
            // failed. A command without a group name is passed over and leaves the current group
            // open.
            if (!c.Parameters.empty() && !Unquoted(c.Parameters[0]).empty())
                ok = CreateGroup(Unquoted(c.Parameters[0])) && ok;
        } else if (DosEqualNoCase(c.Name, "AddItem")) {
            ok = AddItem(c.Parameters) && ok;
        } else {
            ok = false;
        }
    }
    if (!group_.empty())
        ok = WriteMenu() && ok;
    return ok;
}

bool XdgProgmanServer::CreateGroup(const std::string& name) {
    group_ = name;
    items_.clear();
    // Keep the items of a group installed before.
    const QString menu =
        XdgConfigHome() + "/menus/applications-merged/quillset-" + FileNamePart(group_) + ".menu";
    QFile f(menu);
    // WriteMenu writes the menu anew from items_, so entries not read back here would drop out of
    // it. A group without a menu file starts with an empty list.
    if (f.open(QIODevice::ReadOnly)) {
        const QString text = QString::fromUtf8(f.readAll());
        // The names AddItem makes hold no '<' or '&', so they need no XML escapes, neither here
        // nor in WriteMenu.
        static const QRegularExpression re("<Filename>([^<]*)</Filename>");
        for (auto it = re.globalMatch(text); it.hasNext();)
            items_ << it.next().captured(1);
    }
    const QString directory =
        XdgDataHome() + "/desktop-directories/quillset-" + FileNamePart(group_) + ".directory";
    const QString text =
        "[Desktop Entry]\nVersion=1.0\nType=Directory\nName=" + EntryValue(HostText(group_)) + "\n";
    if (!WriteText(directory, text))
        return false;
    written_ << directory;
    return true;
}

bool XdgProgmanServer::AddItem(const std::vector<std::string>& parameters) {
    if (parameters.empty() || parameters[0].empty())
        return false;
    // The command line is split with its quotes still on: after Unquoted, "C:\My Apps\ORV.EXE"
    // would fall apart at its blank.
    const std::vector<std::string> words = CommandWords(parameters[0]);
    if (words.empty())
        return false;
    const auto cmd = MapCommand(dos_, parameters[0]);
    QString program;
    QStringList arguments;
    if (cmd) {
        program = cmd->Program;
        arguments = cmd->Arguments;
    } else {
        // Not there (yet): the mapped path of the program and its arguments.
        program = dos_.HostPath(words[0]);
        if (program.isEmpty())
            return false;
        arguments = MapArguments(dos_, {words.begin() + 1, words.end()});
    }
    std::string name = parameters.size() > 1 ? Unquoted(parameters[1]) : std::string();
    if (name.empty()) {
        const std::string& first = words[0];
        const auto sep = first.find_last_of("\\:");
        name = sep == std::string::npos ? first : first.substr(sep + 1);
        const auto dot = name.rfind('.');
        // "C:\ORV\QUILL.EXE" gives the name "QUILL"; a name whose only dot is its first character
        // is kept whole.
        if (dot != std::string::npos && dot > 0)
            name.resize(dot);
    }
    const QString group = group_.empty() ? QStringLiteral("programs") : FileNamePart(group_);
    // Group "ORV Tools" and item "Read Me" give quillset-orv-tools-read-me.desktop, so adding the
    // item again replaces its file.
    const QString fileName = "quillset-" + group + "-" + FileNamePart(name) + ".desktop";
    const QString path = XdgDataHome() + "/applications/" + fileName;
    // DesktopExecText has already escaped the Exec value for the file; EntryValue would double its
    // backslashes once more.
    QString text =
        "[Desktop Entry]\nVersion=1.0\nType=Application\nName=" + EntryValue(HostText(name)) +
        "\nExec=" + DesktopExecText(program, arguments) + "\n";
    // The item starts in its program's directory; cmd->WorkingDirectory is only the installer's
    // current directory at this moment.
    const QString dir = QFileInfo(program).absolutePath();
    if (!dir.isEmpty())
        text += "Path=" + EntryValue(dir) + "\n";
    text += "Terminal=false\nCategories=Utility;X-quillset-" + group + ";\n";
    if (!WriteText(path, text))
        return false;
    written_ << path;
    // An item installed before is already in the list read by CreateGroup and must not be listed
    // twice.
    if (!items_.contains(fileName))
        items_ << fileName;
    return true;
}

bool XdgProgmanServer::WriteMenu() {
    // This must be the name CreateGroup gave the .directory file, as the menu refers to that file
    // by it.
    const QString name = "quillset-" + FileNamePart(group_);
    const QString path = XdgConfigHome() + "/menus/applications-merged/" + name + ".menu";
    QString text = "<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
                   " \"http://www.freedesktop.org/standards/menu-spec/menu-1.0.dtd\">\n"
                   "<Menu>\n    <Name>Applications</Name>\n    <Menu>\n        <Name>" +
                   name + "</Name>\n        <Directory>" + name +
                   ".directory</Directory>\n        <Include>\n";
    for (const QString& item : items_)
        text += "            <Filename>" + item + "</Filename>\n";
    text += "        </Include>\n    </Menu>\n</Menu>\n";
    if (!WriteText(path, text))
        return false;
    written_ << path;
    return true;
}

} // namespace orv::install
