/*
 * Simulates a spreadsheet application in memory, with one State shared by the test-facing object
 * and the application, workbook and worksheet handles it gives out. A handle holds no pointer into
 * the model, only the number of the instance it was made under and, for books and sheets, their
 * names, and looks its target up again on each call; that is how it notices a quit or a closed
 * workbook. The operations share one order: build the log line, throw a scripted failure if one is
 * queued, check that the target still exists, act, then log the line with its result.
 */
#include "FakeSpreadsheet.h"

#include <spreadsheet/Application.h>
#include <spreadsheet/Errors.h>
#include <spreadsheet/Workbook.h>
#include <spreadsheet/Worksheet.h>

#include <QHash>
#include <QPair>

namespace spreadsheet {

namespace {

using CellKey = QPair<int, int>;

// Holds only cells that were set; reading another one gives an invalid QVariant, which is logged
// as empty text.
struct Sheet {
    QString name;
    QHash<CellKey, QVariant> cells;
};

struct Book {
    QString path;
    QString name;
    QList<Sheet> sheets;

    // Matches without regard to case, so "tivan" finds "Tivan". The pointer leads into this book's
    // own list and holds only until that list changes or the book is moved or removed.
    Sheet *sheet(const QString &sheetName)
    {
        for (Sheet &s : sheets) {
            if (s.name.compare(sheetName, Qt::CaseInsensitive) == 0)
                return &s;
        }
        return nullptr;
    }
};

QString fileName(const QString &path)
{
    // lastIndexOf gives -1 when a separator does not occur, so the larger index is the last
    // separator of either kind. For "a/b.xls" it is 1 and the name starts at 2; without a
    // separator it is -1 and the whole text is the name.
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(slash + 1);
}

QString quoted(const QString &text) { return u'"' + text + u'"'; }
QString boolean(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

QString cellText(const QVariant &value) { return value.isValid() ? value.toString() : QString(); }

} // namespace

// Owned jointly by the fake and its handles, because a handle's destructor still writes to the log
// after the fake may be gone.
struct FakeSpreadsheet::State {
    bool installed = true;
    // Workbooks as they are on disk, by exact path. Opening one copies it into the open list, so
    // cell writes through handles change only the open copy.
    QHash<QString, Book> files;

    int instance = 0; // the running instance, 0 when none runs
    int started = 0;
    bool visible = false;
    QString caption;
    QList<Book> open;
    // Index into the open list, -1 when no workbook is active. Code that adds or removes open
    // books must keep it in step.
    int active = -1;
    int newBooks = 0;

    QStringList log;
    QList<OpenArguments> opened;
    // Error texts still to be thrown, by operation name, oldest first.
    QHash<QString, QStringList> failures;

    // Throws the failure queued for the operation, logging the attempt.
    template<typename E = Error>
    void check(const QString &operation, const QString &line)
    {
        // Each call uses up at most one queued text, so two queued failures hit the next two
        // calls. The text is taken out before the entry is erased, since erasing invalidates the
        // iterator.
        auto it = failures.find(operation);
        if (it == failures.end() || it->isEmpty())
            return;
        QString error = it->takeFirst();
        if (it->isEmpty())
            failures.erase(it);
        if (error.isEmpty())
            error = QStringLiteral("Fake failure of ") + operation;
        log << line + QStringLiteral(" !! ") + error;
        throw E(error);
    }

    void checkAlive(int objectInstance, const QString &line)
    {
        // Instance numbers come from the growing start counter and are not reused. A handle made
        // under instance 1 therefore stays dead after a quit, even once instance 2 runs; a handle
        // made while nothing ran holds 0 and is refused as well.
        if (objectInstance != 0 && objectInstance == instance)
            return;
        disconnected(line);
    }

    // What the application answers for an object whose instance or workbook is gone.
    [[noreturn]] void disconnected(const QString &line)
    {
        const QString error = QStringLiteral("The object invoked has disconnected from its clients.");
        log << line + QStringLiteral(" !! ") + error;
        throw Disconnected(error);
    }

    Book *openBook(const QString &name)
    {
        for (Book &b : open) {
            if (b.name == name)
                return &b;
        }
        return nullptr;
    }

    Book *openBookOfPath(const QString &path)
    {
        for (Book &b : open) {
            // New workbooks have no path, so an empty path must not match one of them.
            if (!b.path.isEmpty() && b.path == path)
                return &b;
        }
        return nullptr;
    }

    // Running or new: the running instance, else a new hidden one.
    bool ensureInstance()
    {
        if (instance != 0)
            return false;
        // Counting up here both numbers the instance and keeps the total that
        // applicationsStarted() reports.
        instance = ++started;
        visible = false;
        caption.clear();
        open.clear();
        active = -1;
        return true;
    }

    // Keeps the start counter, the files, the new-book counter and the log: the counter so that
    // old handles stay invalid, the rest because they outlast one run of the application.
    void endInstance()
    {
        instance = 0;
        visible = false;
        caption.clear();
        open.clear();
        active = -1;
    }

    Book &newBook()
    {
        Book book;
        // The number goes on across instances, so after Book1 and a restart the next one is Book2.
        book.name = QStringLiteral("Book") + QString::number(++newBooks);
        book.sheets.append(Sheet{QStringLiteral("Sheet1"), {}});
        open.append(book);
        // A new book becomes active only when none is: the first in an empty application gets
        // index 0, and a second leaves it at 0.
        if (active < 0)
            active = int(open.size()) - 1;
        // The reference is good only until the open list changes, so callers copy the names out at
        // once.
        return open.last();
    }
};

namespace {

using State = FakeSpreadsheet::State;

// Names its sheet by workbook and sheet name instead of by address, since opening or closing
// workbooks can move the books in memory.
class FakeWorksheet : public Worksheet {
public:
    FakeWorksheet(std::shared_ptr<State> state, QString book, QString sheet)
        : m_state(std::move(state))
        , m_instance(m_state->instance)
        , m_book(std::move(book))
        , m_sheet(std::move(sheet))
    {}
    // Runs when the last shared pointer to the handle goes, so the log shows when the code under
    // test lets go of its objects.
    ~FakeWorksheet() override { m_state->log << QStringLiteral("release ") + name(); }

    QString name() const { return u'[' + m_book + u']' + m_sheet; }

    void Activate(qint32 lcid) override
    {
        const QString line = name() + QStringLiteral(".Activate(%1)").arg(lcid);
        m_state->check(QStringLiteral("Worksheet.Activate"), line);
        // Called only for its check: it throws Disconnected when the sheet is gone, and the
        // success line below is then not logged.
        sheet(line);
        m_state->log << line;
    }

    QVariant CellsItemValue(qint32 row, qint32 column) override
    {
        const QString item = QStringLiteral("Cells.Item(%1,%2).Value").arg(row).arg(column);
        const QString line = name() + u'.' + item;
        // The operation name includes row and column, so a failure can be scripted for one cell
        // and leave the others working.
        m_state->check(QStringLiteral("Worksheet.") + item, line);
        const QVariant value = sheet(line).cells.value(CellKey(row, column));
        m_state->log << line + QStringLiteral(" -> ") + cellText(value);
        return value;
    }

    void setCellsItemValue(qint32 row, qint32 column, const QVariant &value) override
    {
        const QString item = QStringLiteral("Cells.Item(%1,%2).Value:=").arg(row).arg(column);
        const QString line = name() + u'.' + item + cellText(value);
        m_state->check(QStringLiteral("Worksheet.") + item, line);
        sheet(line).cells.insert(CellKey(row, column), value);
        m_state->log << line;
    }

private:
    // Finds the sheet afresh for each call. The instance is checked first because a later instance
    // could have an open workbook of the same name; a closed workbook ends in the same
    // Disconnected error.
    Sheet &sheet(const QString &line)
    {
        m_state->checkAlive(m_instance, line);
        Book *book = m_state->openBook(m_book);
        Sheet *found = book ? book->sheet(m_sheet) : nullptr;
        if (!found)
            m_state->disconnected(line);
        return *found;
    }

    std::shared_ptr<State> m_state;
    int m_instance;
    QString m_book;
    QString m_sheet;
};

// Shared by the application's lookup in the active workbook and a workbook handle's lookup in its
// own; the caller has already checked that the instance is alive.
std::shared_ptr<Worksheet> worksheetOf(const std::shared_ptr<State> &state, Book &book, const QString &name,
                                       const QString &line)
{
    Sheet *sheet = book.sheet(name);
    if (!sheet) {
        const QString error = QStringLiteral("Subscript out of range: no sheet \"%1\" in %2").arg(name, book.name);
        state->log << line + QStringLiteral(" !! ") + error;
        throw Error(error);
    }
    // Uses the sheet's stored name, not the requested one, so asking for "tivan" gives and logs a
    // handle named Tivan.
    auto result = std::make_shared<FakeWorksheet>(state, book.name, sheet->name);
    state->log << line + QStringLiteral(" -> ") + result->name();
    return result;
}

class FakeWorkbook : public Workbook {
public:
    FakeWorkbook(std::shared_ptr<State> state, QString book)
        : m_state(std::move(state))
        , m_instance(m_state->instance)
        , m_book(std::move(book))
    {}
    ~FakeWorkbook() override { m_state->log << QStringLiteral("release ") + name(); }

    QString name() const { return u'[' + m_book + u']'; }

    QString FullName() override
    {
        const QString line = name() + QStringLiteral(".FullName");
        m_state->check(QStringLiteral("Workbook.FullName"), line);
        // Empty for a workbook made by a connect, which has no file behind it.
        const QString path = book(line).path;
        m_state->log << line + QStringLiteral(" -> ") + path;
        return path;
    }

    std::shared_ptr<Worksheet> WorksheetsItem(const QString &sheetName) override
    {
        const QString line = name() + QStringLiteral(".Worksheets.Item(%1)").arg(quoted(sheetName));
        m_state->check(QStringLiteral("Workbook.Worksheets.Item"), line);
        return worksheetOf(m_state, book(line), sheetName, line);
    }

private:
    Book &book(const QString &line)
    {
        m_state->checkAlive(m_instance, line);
        Book *found = m_state->openBook(m_book);
        if (!found)
            m_state->disconnected(line);
        return *found;
    }

    std::shared_ptr<State> m_state;
    int m_instance;
    QString m_book;
};

// Dropping this handle only logs the release; the instance runs on until Quit or
// closeApplication() ends it.
class FakeApplication : public Application {
public:
    explicit FakeApplication(std::shared_ptr<State> state)
        : m_state(std::move(state))
        , m_instance(m_state->instance)
    {}
    ~FakeApplication() override { m_state->log << QStringLiteral("release Application"); }

    void setCaption(const QString &text) override
    {
        const QString line = QStringLiteral("Application.Caption:=") + text;
        m_state->check(QStringLiteral("Application.Caption:="), line);
        m_state->checkAlive(m_instance, line);
        m_state->caption = text;
        m_state->log << line;
    }

    void WorkbooksOpen(const OpenArguments &a) override
    {
        const QString line =
            QStringLiteral("Application.Workbooks.Open(%1)")
                .arg(QStringList{quoted(a.Filename), QString::number(a.UpdateLinks), boolean(a.ReadOnly),
                                 QString::number(a.Format), quoted(a.Password), quoted(a.WriteResPassword),
                                 boolean(a.IgnoreReadOnlyRecommended), QString::number(a.Origin), quoted(a.Delimiter),
                                 boolean(a.Editable), boolean(a.Notify), QString::number(a.Converter),
                                 boolean(a.AddToMru), QString::number(a.lcid)}
                         .join(QStringLiteral(", ")));
        m_state->check(QStringLiteral("Application.Workbooks.Open"), line);
        m_state->checkAlive(m_instance, line);
        // Recorded before the file is looked up, so an attempt on an unknown file counts as
        // opened() too, while a scripted failure or a dead instance leaves no entry.
        m_state->opened << a;
        // A file that is already open is only made active, not read again, so cells changed since
        // it was opened keep their values. The list is contiguous, which lets the pointer
        // difference serve as the index.
        if (Book *already = m_state->openBookOfPath(a.Filename)) {
            m_state->active = int(already - m_state->open.data());
        } else {
            const auto file = m_state->files.constFind(a.Filename);
            if (file == m_state->files.cend()) {
                const QString error = QStringLiteral("'%1' could not be found.").arg(a.Filename);
                m_state->log << line + QStringLiteral(" !! ") + error;
                throw Error(error);
            }
            m_state->open.append(*file);
            m_state->active = int(m_state->open.size()) - 1;
        }
        m_state->log << line;
    }

    qint32 WorkbooksCount() override
    {
        const QString line = QStringLiteral("Application.Workbooks.Count");
        m_state->check(line, line);
        m_state->checkAlive(m_instance, line);
        const auto count = qint32(m_state->open.size());
        m_state->log << line + QStringLiteral(" -> ") + QString::number(count);
        return count;
    }

    std::shared_ptr<Workbook> WorkbooksItem(qint32 index) override
    {
        const QString line = QStringLiteral("Application.Workbooks.Item(%1)").arg(index);
        m_state->check(QStringLiteral("Application.Workbooks.Item"), line);
        m_state->checkAlive(m_instance, line);
        // Indexes are 1-based: with two workbooks open, 1 and 2 are valid and 0 and 3 throw. Index
        // 1 reads list position 0.
        if (index < 1 || index > m_state->open.size()) {
            const QString error = QStringLiteral("Subscript out of range: no workbook %1").arg(index);
            m_state->log << line + QStringLiteral(" !! ") + error;
            throw Error(error);
        }
        auto result = std::make_shared<FakeWorkbook>(m_state, m_state->open.at(index - 1).name);
        m_state->log << line + QStringLiteral(" -> ") + result->name();
        return result;
    }

    std::shared_ptr<Worksheet> WorksheetsItem(const QString &name) override
    {
        const QString line = QStringLiteral("Application.Worksheets.Item(%1)").arg(quoted(name));
        m_state->check(QStringLiteral("Application.Worksheets.Item"), line);
        m_state->checkAlive(m_instance, line);
        // Happens when the instance runs without an open workbook, for instance right after
        // connectApplication() started it.
        if (m_state->active < 0) {
            const QString error = QStringLiteral("No workbook is active.");
            m_state->log << line + QStringLiteral(" !! ") + error;
            throw Error(error);
        }
        return worksheetOf(m_state, m_state->open[m_state->active], name, line);
    }

    void setVisible(bool visible) override
    {
        const QString line = QStringLiteral("Application.Visible:=") + boolean(visible);
        m_state->check(QStringLiteral("Application.Visible:="), line);
        m_state->checkAlive(m_instance, line);
        m_state->visible = visible;
        m_state->log << line;
    }

    void Quit() override
    {
        const QString line = QStringLiteral("Application.Quit");
        m_state->check(line, line);
        m_state->checkAlive(m_instance, line);
        // Clears the instance number, so this handle and the others of the instance throw
        // Disconnected from the next call on.
        m_state->endInstance();
        m_state->log << line;
    }

private:
    std::shared_ptr<State> m_state;
    int m_instance;
};

} // namespace

FakeSpreadsheet::FakeSpreadsheet()
    : d(std::make_shared<State>())
{}

FakeSpreadsheet::~FakeSpreadsheet()
{
    // A fake that was never installed leaves the current automation alone.
    if (m_installed)
        Automation::install(nullptr);
}

void FakeSpreadsheet::install()
{
    Automation::install(this);
    m_installed = true;
}

void FakeSpreadsheet::addFile(const QString &path, const QStringList &sheets)
{
    Book book;
    book.path = path;
    book.name = fileName(path);
    for (const QString &s : sheets)
        book.sheets.append(Sheet{s, {}});
    // Adding the same path again replaces the file; a copy that is already open stays as it is.
    d->files.insert(path, book);
}

void FakeSpreadsheet::setCell(const QString &path, const QString &sheet, int row, int column, const QVariant &value)
{
    Book *book = d->openBookOfPath(path);
    if (!book) {
        auto file = d->files.find(path);
        book = file == d->files.end() ? nullptr : &*file;
    }
    Sheet *found = book ? book->sheet(sheet) : nullptr;
    // Stops a debug build on a mistyped path or sheet; where asserts are compiled out, the check
    // below makes the call do nothing.
    Q_ASSERT_X(found, "FakeSpreadsheet::setCell", "no such file or sheet");
    if (found)
        found->cells.insert(CellKey(row, column), value);
}

// Reads the model directly, without a log line and without using up a scripted failure. An unknown
// file, sheet or cell gives an invalid QVariant.
QVariant FakeSpreadsheet::cell(const QString &path, const QString &sheet, int row, int column) const
{
    Book *book = d->openBookOfPath(path);
    if (!book) {
        auto file = d->files.find(path);
        book = file == d->files.end() ? nullptr : &*file;
    }
    Sheet *found = book ? book->sheet(sheet) : nullptr;
    return found ? found->cells.value(CellKey(row, column)) : QVariant();
}

void FakeSpreadsheet::failNext(const QString &operation, const QString &error) { d->failures[operation].append(error); }

// Looked at only while connecting, so handles already given out go on working.
void FakeSpreadsheet::setInstalled(bool installed) { d->installed = installed; }

void FakeSpreadsheet::closeApplication() { d->endInstance(); }

void FakeSpreadsheet::closeWorkbook(const QString &path)
{
    Book *book = d->openBookOfPath(path);
    Q_ASSERT_X(book, "FakeSpreadsheet::closeWorkbook", "the file is not open");
    if (!book)
        return;
    // Worked out before the removal, which makes the pointer invalid.
    const int index = int(book - d->open.data());
    d->open.removeAt(index);
    // Closing the active workbook makes the last remaining one active. Closing one before it
    // shifts the index down: with three open and index 2 active, closing index 0 leaves index 1,
    // the same workbook.
    if (d->active == index)
        d->active = d->open.isEmpty() ? -1 : int(d->open.size()) - 1;
    else if (d->active > index)
        --d->active;
}

bool FakeSpreadsheet::running() const { return d->instance != 0; }
bool FakeSpreadsheet::visible() const { return d->visible; }
QString FakeSpreadsheet::caption() const { return d->caption; }
int FakeSpreadsheet::applicationsStarted() const { return d->started; }

QStringList FakeSpreadsheet::openWorkbooks() const
{
    QStringList names;
    for (const Book &b : d->open)
        names << b.name;
    return names;
}

QList<OpenArguments> FakeSpreadsheet::opened() const { return d->opened; }
QStringList FakeSpreadsheet::log() const { return d->log; }
// Leaves the list returned by opened() and the queued failures in place.
void FakeSpreadsheet::clearLog() { d->log.clear(); }

namespace {

void checkInstalled(State &state, const QString &line)
{
    if (state.installed)
        return;
    const QString error = QStringLiteral("The spreadsheet application is not installed.");
    state.log << line + QStringLiteral(" !! ") + error;
    throw ConnectError(error);
}

} // namespace

std::shared_ptr<Application> FakeSpreadsheet::connectApplication()
{
    const QString line = QStringLiteral("connect Application");
    // Comes before the installed check, so a scripted failure is used up and its text thrown even
    // when the application counts as not installed. Both use ConnectError, not plain Error.
    d->check<ConnectError>(line, line);
    checkInstalled(*d, line);
    const bool started = d->ensureInstance();
    d->log << line + (started ? QStringLiteral(": new") : QStringLiteral(": running"));
    // Made only after ensureInstance(), because the handle copies the current instance number when
    // it is constructed.
    return std::make_shared<FakeApplication>(d);
}

std::shared_ptr<Workbook> FakeSpreadsheet::connectWorkbook()
{
    const QString line = QStringLiteral("connect Workbook");
    d->check<ConnectError>(line, line);
    checkInstalled(*d, line);
    // Joins the running instance or starts a hidden one, then adds a fresh workbook either way;
    // existing files are not searched.
    d->ensureInstance();
    auto result = std::make_shared<FakeWorkbook>(d, d->newBook().name);
    d->log << line + QStringLiteral(": ") + result->name();
    return result;
}

std::shared_ptr<Worksheet> FakeSpreadsheet::connectWorksheet()
{
    const QString line = QStringLiteral("connect Worksheet");
    d->check<ConnectError>(line, line);
    checkInstalled(*d, line);
    d->ensureInstance();
    // Nothing changes the open list before the names are copied into the handle, so the reference
    // stays valid that long. newBook() always supplies one sheet, which first() relies on.
    const Book &book = d->newBook();
    auto result = std::make_shared<FakeWorksheet>(d, book.name, book.sheets.first().name);
    d->log << line + QStringLiteral(": ") + result->name();
    return result;
}

} // namespace spreadsheet
