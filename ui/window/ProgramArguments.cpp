// Reading the desktop program's arguments, and answering --help and --version without a window.
#include "ui/window/ProgramArguments.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace dodeko {
namespace {

QString HelpText() {
    return QStringLiteral(
        "Usage: dodeko [OPTION]... [FILE]...\n"
        "Enumerates tone rows: every completion of a fixed beginning, in ascending order, into\n"
        "a result file. Each FILE, a result file, opens in a rows browser.\n"
        "\n"
        "  -h, --help     print this help and exit\n"
        "  -v, --version  print the version and exit\n"
        "\n"
        "Qt's own options (-platform, -style, ...) are taken as Qt takes them. dodeko-cli does\n"
        "the same work from the command line; see dodeko-cli --help.\n");
}

}  // namespace

// Two passes: the first looks only for a question, so help or version wins even over an unknown
// option standing before it. The second stops at the first unknown option, with the files read so
// far still in the result.
ProgramArguments ReadProgramArguments(const QStringList& arguments) {
    ProgramArguments a;
    // indexOf gives -1 when there is no "--", and then the whole list counts as options. With "--
    // --help" the options are empty, and "--help" is taken as a file name.
    const qsizetype end = arguments.indexOf(QStringLiteral("--"));
    const QStringList options = end < 0 ? arguments : arguments.mid(0, end);
    // A question is answered wherever it stands among the options, even after one of Qt's.
    for (const QString& option : options) {
        if (option == QLatin1String("--help") || option == QLatin1String("-h")) {
            a.Answer = HelpText();
            return a;
        }
        if (option == QLatin1String("--version") || option == QLatin1String("-v")) {
            a.Answer = QStringLiteral("dodeko " DODEKO_VERSION "\n");
            return a;
        }
    }
    for (qsizetype k = 0; k < arguments.size(); ++k) {
        const QString& argument = arguments[k];
        if (k == end) continue;
        if ((end < 0 || k < end) && argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
            a.Refusal =
                QStringLiteral("dodeko: unknown option %1 (see dodeko --help)\n").arg(argument);
            return a;
        }
        // A relative name is resolved against the current folder: started in /home/u, "a/../b.txt"
        // becomes /home/u/b.txt. Whether the file exists is not checked here.
        a.Files << QDir::cleanPath(QFileInfo(argument).absoluteFilePath());
    }
    return a;
}

// Only the answer is looked at. Qt's own options are still in argv at this point, so a refusal
// here may merely mean "-platform" and is passed over.
std::optional<int> AnswerOnTerminal(int argc, char** argv) {
    QStringList arguments;
    for (int k = 1; k < argc; ++k) arguments << QString::fromLocal8Bit(argv[k]);
    const ProgramArguments a = ReadProgramArguments(arguments);
    if (!a.Answer) return std::nullopt;
    const QByteArray text = a.Answer->toLocal8Bit();
    // Standard output is buffered, so a full disk may show only at the flush; both results decide
    // the exit code.
    const bool written = std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()),
                                     stdout) == static_cast<std::size_t>(text.size()) &&
                         std::fflush(stdout) == 0;
    return written ? 0 : 1;
}

}  // namespace dodeko
