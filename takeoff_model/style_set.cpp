#include "takeoff_model/style_set.h"

#include "foundation/qmr_strings.h"
#include "platform/core/files.h"
#include "platform/core/known_folders.h"
#include "platform/core/numbers.h"
#include "platform/core/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringEncoder>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

const QString kDefaultGroupLine = QStringLiteral("[Default]=0");
const QString kDefaultStyleLine = QStringLiteral("  Default=0,0,0,1,2,1");
constexpr int kLockTimeoutMs = 10000;

QString errorNumber(int err)
{
    return QStringLiteral(" - Error ") + QString::number(err);
}

// The values of a line as tokens: value N is token N - 1.
QString valueToken(QString values, int N)
{
    QString v;
    for (int i = 0; i < N; ++i)
        v = PopComma(values);
    return v;
}

TKXPointStyle toPointStyle(int v)
{
    return v >= kxpsCross && v <= kxpsCustom ? static_cast<TKXPointStyle>(v) : kxpsCross;
}

TPenStyle toPenStyle(int v)
{
    return v >= platform::psSolid && v <= platform::psAlternate ? static_cast<TPenStyle>(v) : platform::psSolid;
}

// --- encodings ---------------------------------------------------------------

// Windows-1252 encoding of a text; false when a character has no byte there.
bool encodeWindows1252(const QString& text, QByteArray& out)
{
    // Character -> byte; 0 marks a character the code page lacks (NUL is handled apart).
    static const std::array<std::uint8_t, 65536> table = [] {
        std::array<std::uint8_t, 65536> t{};
        QByteArray all(256, '\0');
        for (int b = 0; b < 256; ++b)
            all[b] = static_cast<char>(b);
        const QString decoded = platform::DecodeWindows1252(all);
        for (int b = 1; b < 256 && b < decoded.size(); ++b)
            t[decoded.at(b).unicode()] = static_cast<std::uint8_t>(b);
        return t;
    }();
    out.clear();
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c.unicode() == 0) {
            out.append('\0');
            continue;
        }
        const std::uint8_t b = table[c.unicode()];
        if (b == 0)
            return false;
        out.append(static_cast<char>(b));
    }
    return true;
}

QByteArray encodeInForm(const QString& text, platform::TextEncoding encoding)
{
    using platform::TextEncoding;
    if (encoding == TextEncoding::Windows1252) {
        QByteArray bytes;
        if (encodeWindows1252(text, bytes))
            return bytes;
        return text.toUtf8();
    }
    if (encoding == TextEncoding::Utf16LE) {
        QStringEncoder enc(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
        return enc.encode(text);
    }
    QByteArray bytes = text.toUtf8();
    if (encoding == TextEncoding::Utf8WithBom)
        bytes.prepend("\xEF\xBB\xBF");
    return bytes;
}

// The text in the encoding the set was read in (so a set shared with the
// Windows product, which reads Windows-1252, stays in Windows-1252), unless
// those bytes would read back as another text: Windows-1252 bytes that form
// valid UTF-8 ("Rohr \xD8\xBD" reads as "Rohr \u063D") or start like a byte
// order mark ("\u00EF\u00BB\u00BF", "\u00FF\u00FE"), or UTF-8 text that starts with
// U+FEFF. Such a text is written as UTF-8 with a byte order mark, which
// reads back exactly.
QByteArray encodeText(const QString& text, platform::TextEncoding encoding)
{
    QByteArray bytes = encodeInForm(text, encoding);
    if (platform::DecodeText(bytes) != text)
        bytes = encodeInForm(text, platform::TextEncoding::Utf8WithBom);
    return bytes;
}

// --- safe save helpers -----------------------------------------------------

QByteArray encodedName(const QString& path)
{
    return QFile::encodeName(path);
}

// Removes a temporary file when the save does not get to rename it.
class TempFileGuard {
public:
    TempFileGuard() = default;
    ~TempFileGuard()
    {
        if (!path_.isEmpty())
            ::unlink(encodedName(path_).constData());
    }
    TempFileGuard(const TempFileGuard&) = delete;
    TempFileGuard& operator=(const TempFileGuard&) = delete;
    void set(const QString& p) { path_ = p; }
    void release() { path_.clear(); }

private:
    QString path_;
};

// Writes bytes to a new, unique file beside `target` (created exclusively,
// never through a link) and flushes it to disk. Returns 0 and the file's
// name, or the error number. `old`: the file it replaces, whose group (where
// this user may give it) and permissions it takes; none: the default
// permissions less the umask.
int writeUniqueTemp(const QString& target, const QByteArray& bytes, const struct stat* old, QString& tempPath,
                    TempFileGuard& guard)
{
    const QFileInfo info(target);
    const QString dir = info.absolutePath();
    const QString base = info.completeBaseName();
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        tempPath = QStringLiteral("%1/%2.%3.tmp")
                       .arg(dir, base)
                       .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        fd = ::open(encodedName(tempPath).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return errno;
    }
    if (fd < 0)
        return EEXIST;
    guard.set(tempPath);
    if (old) {
        // A set shared through its group stays so; the permissions go on
        // after the group, whose change may clear the set-group-ID bit.
        if (::fchown(fd, static_cast<uid_t>(-1), old->st_gid) != 0) {
            // Not a group of this user: the file takes the writer's group.
        }
        ::fchmod(fd, old->st_mode & 07777);
    }
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int err = errno;
            ::close(fd);
            return err;
        }
        done += n;
    }
    if (::fsync(fd) != 0) {
        const int err = errno;
        ::close(fd);
        return err;
    }
    if (::close(fd) != 0)
        return errno;
    return 0;
}

void syncFolder(const QString& dir)
{
    const int fd = ::open(encodedName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd); // the rename is done; a folder that cannot be synced still holds it
        ::close(fd);
    }
}

// Reads a set from a file into a list and drops the lines of other forms.
void readSet(TStyleStringList& list, const QString& fileName)
{
    list.LoadFromFile(fileName);
    for (int i = list.Count() - 1; i >= 0; --i) {
        const QString name = StyleLineName(list.Strings(i));
        if (!IsStyleName(name) && !IsStyleGroupName(name))
            list.Delete(i);
    }
}

} // namespace

// ---------------------------------------------------------------------------
// File names
// ---------------------------------------------------------------------------

QString StyleSetsFileName()
{
    return QStringLiteral("StyleSets.ini");
}

QString DefaultStyleSetsFile()
{
    return platform::KnownFolderPath(platform::KnownFolder::CommonDocuments) +
           QStringLiteral("/Quorvane/Planquill XL/") + StyleSetsFileName();
}

QString StyleSetsBackupFile()
{
    return platform::KnownFolderPath(platform::KnownFolder::LocalAppData) + QStringLiteral("/Quorvane/Planquill XL/") +
           StyleSetsFileName();
}

// ---------------------------------------------------------------------------
// Lines
// ---------------------------------------------------------------------------

QString StyleLineName(const QString& Line)
{
    const qsizetype p = Line.indexOf(u'=');
    return p < 0 ? QString() : Line.left(p);
}

QString StyleLineValues(const QString& Line)
{
    const qsizetype p = Line.indexOf(u'=');
    return p < 0 ? QString() : Line.mid(p + 1);
}

bool IsStyleGroupName(const QString& Name)
{
    return Name.startsWith(u'[') && Name.endsWith(u']');
}

bool IsStyleName(const QString& Name)
{
    return Name.startsWith(QLatin1String("  "));
}

bool IsStyleGroupLine(const QString& Line)
{
    return IsStyleGroupName(StyleLineName(Line));
}

QString StyleLineValue(const QString& Line, int N)
{
    return N < 1 ? QString() : valueToken(StyleLineValues(Line), N);
}

int StyleLineIndex(const QString& Line, int Default)
{
    return platform::StrToIntDef(StyleLineValue(Line, IsStyleGroupLine(Line) ? 1 : 6), Default);
}

TStyleValues ParseStyleLine(const QString& Line, int Position)
{
    TStyleValues v;
    const qsizetype eq = Line.indexOf(u'=');
    if (eq >= 0)
        v.Name = Line.left(eq);
    // Fields are read as views of the line: a style editor parses every line
    // of a large library when it opens, so no field is copied but the text.
    QStringView values = eq < 0 ? QStringView() : QStringView(Line).mid(eq + 1);
    const auto pop = [&values]() -> QStringView {
        if (values.isEmpty())
            return {};
        const qsizetype p = values.indexOf(u',');
        if (p < 0)
            return std::exchange(values, QStringView());
        const QStringView field = values.left(p);
        values = values.mid(p + 1);
        return field;
    };
    v.LineColor = platform::StrToIntDef(pop(), 0);
    v.PointStyle = toPointStyle(platform::StrToIntDef(pop(), 0));
    v.LineStyle = toPenStyle(platform::StrToIntDef(pop(), 0));
    v.LineWidth = platform::StrToIntDef(pop(), 1);
    v.FillStyle = platform::StrToIntDef(pop(), 4);
    v.StyleIndex = platform::StrToIntDef(pop(), Position);
    pop(); // the constant 4
    v.PointText = pop().toString();
    return v;
}

void SubstituteStylePointStyle(platform::StringList& List, int From, int To, bool OnlyAsWritten)
{
    const QString fromText = QString::number(From);
    for (int i = 0; i < List.Count(); ++i) {
        const QString line = List.Strings(i);
        const QString name = StyleLineName(line);
        if (IsStyleGroupName(name))
            continue;
        const QString all = StyleLineValues(line);
        QString values = all;
        const QString first = PopComma(values);
        const QString second = PopComma(values);
        if (OnlyAsWritten ? second != fromText : platform::StrToIntDef(second, 0) != From)
            continue;
        // A line that ends at its second value gains no empty third one.
        const QString rest = all.count(u',') >= 2 ? u',' + values : QString();
        List.setStrings(i, name + u'=' + first + u',' + QString::number(To) + rest);
    }
}

namespace {

// Whether line Position needs no rewrite: a group line, or a style line whose
// values hold six fields and more, the sixth an index other than 0 in the
// form QString::number writes it.
bool styleLineIsNormal(const QString& line, int Position)
{
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
        return false;
    const QStringView name = QStringView(line).left(eq);
    if (name.startsWith(u'[') && name.endsWith(u']'))
        return true;
    qsizetype start = eq + 1; // of the current field
    for (int field = 1; field <= 6; ++field) {
        const qsizetype comma = line.indexOf(u',', start);
        if (comma < 0)
            return false;
        if (field == 6) {
            const QString text = line.mid(start, comma - start);
            const int index = platform::StrToIntDef(text, Position);
            return index != 0 && QString::number(index) == text;
        }
        start = comma + 1;
    }
    return false;
}

} // namespace

void NormalizeStyleSet(platform::StringList& List)
{
    std::vector<bool> dropped(static_cast<std::size_t>(List.Count()), false);
    bool anyDropped = false;
    for (int i = 0; i < List.Count(); ++i) {
        const QString name = StyleLineName(List.Strings(i));
        if (!IsStyleName(name) && !IsStyleGroupName(name)) {
            dropped[static_cast<std::size_t>(i)] = true;
            anyDropped = true;
        }
    }
    if (anyDropped)
        List.DeleteMarked(dropped);
    if (List.Count() <= 2)
        return;

    // New indexes start above every index in the set, the default lines and
    // the group numbers included, so no style takes another line's index.
    std::int64_t max = 0;
    std::set<int> used;
    for (int i = 0; i < List.Count(); ++i) {
        const int index = StyleLineIndex(List.Strings(i), i);
        max = std::max<std::int64_t>(max, index);
        used.insert(index);
    }
    int nextFree = 1; // used only once the counter would pass INT_MAX
    for (int i = 2; i < List.Count(); ++i) {
        if (styleLineIsNormal(List.Strings(i), i))
            continue;
        const QString line = List.Strings(i);
        const QString name = StyleLineName(line);
        if (IsStyleGroupName(name))
            continue;
        QString values = StyleLineValues(line);
        QString head;
        for (int k = 0; k < 5; ++k)
            head += PopComma(values) + u',';
        int index = platform::StrToIntDef(PopComma(values), i);
        if (index == 0) {
            if (max < INT_MAX) {
                index = static_cast<int>(++max);
            } else {
                while (used.count(nextFree))
                    ++nextFree;
                index = nextFree;
            }
            used.insert(index);
        }
        List.setStrings(i, name + u'=' + head + QString::number(index) + u',' + values);
    }
}

// ---------------------------------------------------------------------------
// TStyleStringList
// ---------------------------------------------------------------------------

void TStyleStringList::LoadFromFile(const QString& FileName)
{
    QByteArray bytes;
    QString error;
    if (!platform::ReadWholeFile(FileName, bytes, &error))
        throw Exception(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, error));
    platform::TextEncoding encoding = platform::TextEncoding::Utf8;
    const QString text = platform::DecodeText(bytes, &encoding);
    setText(text);
    fEncoding = encoding;
    SubstituteStylePointStyle(*this, -1, kxpsCustom);
}

void TStyleStringList::SaveStepDone(TSaveStep)
{
}

void TStyleStringList::SaveToFile(const QString& FileName)
{
    if (FileName.isEmpty())
        throw Exception(QStringLiteral("Unable to save style sets - no file name"));

    // The copy written holds -1 for a custom point; this list keeps 12.
    platform::StringList written(*this);
    // Only a "12" as this system writes it: a custom point the file spelt
    // otherwise ("+12", "012") goes back as it came, or the next load would
    // hold another text than the one saved.
    SubstituteStylePointStyle(written, kxpsCustom, -1, true);
    const QByteArray bytes = encodeText(written.Text(), fEncoding);

    QFileInfo info(FileName);
    if (info.isSymLink() && !info.symLinkTarget().isEmpty())
        info = QFileInfo(info.symLinkTarget()); // replace the file the link names, keep the link
    const QString target = info.absoluteFilePath();
    const QString backup = platform::ChangeFileExt(target, QStringLiteral(".~ini"));

    platform::FileLock lock(target);
    if (!lock.lock(kLockTimeoutMs))
        throw Exception(QStringLiteral("Unable to lock style file - ") + target + QStringLiteral(" - ") +
                        lock.errorString());

    // Temporaries of this file that a killed save left behind ("StyleSets.<hex>.tmp",
    // also those of the backup, which share the name): every save of the file
    // holds the lock taken above, so none of them belongs to a live writer.
    platform::RemoveStaleTempFiles(QFileInfo(target).absolutePath(), QFileInfo(target).completeBaseName() + u'.');

    struct stat st {};
    const bool exists = ::stat(encodedName(target).constData(), &st) == 0;
    const struct stat* old = exists ? &st : nullptr;

    TempFileGuard tempGuard;
    QString temp;
    if (const int err = writeUniqueTemp(target, bytes, old, temp, tempGuard))
        throw Exception(QStringLiteral("Unable to write temp file - ") + temp + errorNumber(err));
    SaveStepDone(TSaveStep::TempWritten);

    if (exists) {
        // The previous file becomes the backup: a copy goes to a temporary
        // of its own and is renamed over the old backup in one step.
        QByteArray previous;
        if (!platform::ReadWholeFile(target, previous))
            throw Exception(QStringLiteral("Unable to create backup file - ") + backup + errorNumber(errno));
        TempFileGuard backupGuard;
        QString backupTemp;
        int err = writeUniqueTemp(backup, previous, old, backupTemp, backupGuard);
        if (err == 0 && ::rename(encodedName(backupTemp).constData(), encodedName(backup).constData()) != 0)
            err = errno;
        if (err != 0)
            throw Exception(QStringLiteral("Unable to create backup file - ") + backup + errorNumber(err));
        backupGuard.release();
    }
    SaveStepDone(TSaveStep::BackupMade);

    if (::rename(encodedName(temp).constData(), encodedName(target).constData()) != 0)
        throw Exception(QStringLiteral("Unable to rename temp file - ") + temp + errorNumber(errno));
    tempGuard.release();
    syncFolder(info.absolutePath());
}

void TStyleStringList::RestoreFromFile(const QString& AFileName, const QString& ARestoreFileName)
{
    TStyleStringList restored;
    readSet(restored, ARestoreFileName);
    if (restored.Count() < 2 || !IsStyleGroupLine(restored.Strings(0)) || IsStyleGroupLine(restored.Strings(1)))
        throw Exception(QStringLiteral("The backup file ") + ARestoreFileName +
                        QStringLiteral(" holds no style set. Nothing was restored."));
    restored.SaveToFile(AFileName);
    LoadFromFile(AFileName);
}

// ---------------------------------------------------------------------------
// TQMRStyleSet
// ---------------------------------------------------------------------------

TQMRStyleSet::TQMRStyleSet() : fSetList(std::make_unique<TStyleStringList>()) {}

TQMRStyleSet::~TQMRStyleSet()
{
    if (fSetList)
        fSetList->Clear();
}

int TQMRStyleSet::message(const QString& Caption, const QString& Text, TMsgDlgType Type)
{
    return QMRRaiseMessageEvent(OnMessage, Caption, Text, Type, TMsgDlgButtons{mbOK}, 0, mbOK, messageSender());
}

bool TQMRStyleSet::LoadStyleSets()
{
    if (!fSetList)
        fSetList = std::make_unique<TStyleStringList>();
    fSetList->Clear();
    if (!fStyleFile.isEmpty() && QFileInfo::exists(fStyleFile)) {
        fSetList->LoadFromFile(fStyleFile);
        NormalizeStyleSet(*fSetList);
        if (fSetList->Count() >= 2)
            return true;
        fSetList->Clear(); // nothing usable in the file: the default set
    }
    fSetList->Add(kDefaultGroupLine);
    fSetList->Add(kDefaultStyleLine);
    return true;
}

void TQMRStyleSet::SaveStyleSets()
{
    const QString caption = QStringLiteral("Save Style Sets");
    if (fStyleFile.isEmpty()) {
        message(caption, QStringLiteral("No style file is set. The style sets were not saved."), mtError);
        return;
    }
    if (fShareStyles && !fAllowWriting) {
        message(caption,
                QStringLiteral("The style sets are shared and you may not change them. Your changes were "
                               "not saved; the styles are loaded again from ") +
                    fStyleFile + u'.',
                mtInformation);
        try {
            LoadStyleSets();
        } catch (const Exception& e) {
            if (!OnMessage)
                throw;
            message(caption, e.Message(), mtError);
        }
        return;
    }
    try {
        fSetList->SaveToFile(fStyleFile);
    } catch (const Exception& e) {
        if (!OnMessage)
            throw;
        message(caption, e.Message(), mtError);
    }
}

int TQMRStyleSet::MaxIndex() const
{
    if (!fSetList || fSetList->Count() == 0)
        return 0;
    int max = INT_MIN;
    for (int i = 0; i < fSetList->Count(); ++i)
        max = std::max(max, StyleLineIndex(fSetList->Strings(i), i));
    return max;
}

QString TQMRStyleSet::GetPointText(int StyleIndex) const
{
    if (!fSetList)
        return QString();
    for (int i = 0; i < fSetList->Count(); ++i) {
        const QString& line = fSetList->Strings(i);
        if (StyleLineIndex(line, 0) != StyleIndex)
            continue;
        return IsStyleGroupLine(line) ? QString() : StyleLineValue(line, 8);
    }
    return QString();
}

const TQMRStyleSet::ParsedSet& TQMRStyleSet::parsedSet() const
{
    if (fSetList && fParsed.seenRevision == fSetList->Revision())
        return fParsed;
    const int n = fSetList ? fSetList->Count() : 0;
    bool changed = fParsed.lines.size() != static_cast<std::size_t>(n);
    fParsed.lines.resize(static_cast<std::size_t>(n));
    // Lines before the first changed one are as they were parsed.
    const int from = fSetList ? std::min(fSetList->FirstChangedLine(), n) : 0;
    for (int i = from; i < n; ++i) {
        const QString& stored = fSetList->Strings(i);
        ParsedLine& p = fParsed.lines[static_cast<std::size_t>(i)];
        if (p.parsed && p.line.size() == stored.size() && p.line.constData() == stored.constData())
            continue;
        p.line = stored;
        p.parsed = true;
        p.values = ParseStyleLine(stored, i);
        p.index = StyleLineIndex(stored, i);
        changed = true;
    }
    if (changed) {
        fParsed.byIndex.clear();
        fParsed.byIndex.reserve(n);
        for (int i = 0; i < n; ++i)
            if (!fParsed.byIndex.contains(fParsed.lines[static_cast<std::size_t>(i)].index))
                fParsed.byIndex.insert(fParsed.lines[static_cast<std::size_t>(i)].index, i);
    }
    if (fSetList) {
        fSetList->MarkLinesSeen();
        fParsed.seenRevision = fSetList->Revision();
    }
    return fParsed;
}

void TQMRStyleSet::loadLine(int Position)
{
    // Read in place: copying the values would copy their texts too.
    const TStyleValues& v = parsedSet().lines[static_cast<std::size_t>(Position)].values;
    fStyleName = v.Name;
    fLineColor = v.LineColor;
    fPointStyle = v.PointStyle;
    fLineStyle = v.LineStyle;
    fLineWidth = v.LineWidth;
    fFillStyle = v.FillStyle;
    fStyleIndex = v.StyleIndex;
    fPointText = v.PointText;
}

void TQMRStyleSet::loadDefaultLine(int Position)
{
    const TStyleValues v = ParseStyleLine(fSetList->Strings(Position), Position);
    fDefaultLineColor = v.LineColor;
    fDefaultPointStyle = v.PointStyle;
    fDefaultLineStyle = v.LineStyle;
    fDefaultLineWidth = v.LineWidth;
    fDefaultFillStyle = v.FillStyle;
    fDefaultPointText = v.PointText;
}

void TQMRStyleSet::setStyleIndex(int V)
{
    if (!fSetList || V < 0)
        return;
    const int found = parsedSet().byIndex.value(V, -1);
    fSelected = found >= 0 ? found : fDefault;
    if (fSelected >= 0 && fSelected < fSetList->Count())
        loadLine(fSelected);
}

void TQMRStyleSet::CreateList(platform::StringList& theList) const
{
    theList.Clear();
    if (!fSetList)
        return;
    for (int i = 0; i < fSetList->Count(); ++i) {
        const QString& line = fSetList->Strings(i);
        theList.AddObject(StyleBareName(StyleLineName(line)), std::make_unique<TStyleIndexObject>(StyleLineIndex(line, i)));
    }
}

void TQMRStyleSet::Backup(TObject*)
{
    const QString caption = QStringLiteral("Backup Style Sets");
    const QString path = StyleSetsBackupFile();
    try {
        QDir().mkpath(QFileInfo(path).absolutePath());
        fSetList->SaveToFile(path);
        message(caption, QStringLiteral("Styles are backed up in ") + path + u'.', mtInformation);
    } catch (const Exception& e) {
        if (!OnMessage)
            throw;
        message(caption, e.Message(), mtError);
    }
}

void TQMRStyleSet::Restore(TObject*)
{
    const QString caption = QStringLiteral("Restore Styles");
    const QString path = StyleSetsBackupFile();
    try {
        if (QFileInfo::exists(path)) {
            if (fStyleFile.isEmpty())
                throw Exception(QStringLiteral("No style file is set. Nothing was restored."));
            fSetList->RestoreFromFile(fStyleFile, path);
            NormalizeStyleSet(*fSetList);
            message(caption, QStringLiteral("Styles have been restored from ") + path + u'.', mtInformation);
        } else {
            message(caption, QStringLiteral("Backup file ") + path + QStringLiteral(" does not exist."),
                    mtInformation);
        }
    } catch (const Exception& e) {
        if (!OnMessage)
            throw;
        message(caption, e.Message(), mtError);
    }
}

QString StyleBareName(const QString& name)
{
    if (IsStyleGroupName(name))
        return name.mid(1, name.size() - 2);
    if (IsStyleName(name))
        return name.mid(2);
    return name;
}
