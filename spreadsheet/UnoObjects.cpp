#include "UnoObjects.h"

#include <com/sun/star/awt/XTopWindow.hpp>
#include <com/sun/star/awt/XWindow.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/document/MacroExecMode.hpp>
#include <com/sun/star/document/UpdateDocMode.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XFrames.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/frame/XTitle.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/sheet/XSpreadsheets.hpp>
#include <com/sun/star/table/CellContentType.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XModifiable.hpp>

#include <QFileInfo>
#include <QUrl>

namespace spreadsheet::lo {

using css::uno::Any;
using css::uno::Reference;
using css::uno::Sequence;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;
using Model = Reference<css::frame::XModel>;
using Sheet = Reference<css::sheet::XSpreadsheet>;
using SheetMemory = std::vector<std::pair<Model, Sheet>>;

namespace {

// --- helpers that talk to the office: they run on the connection's thread

css::beans::PropertyValue property(const char *name, const Any &value)
{
    css::beans::PropertyValue result;
    result.Name = rtl::OUString::createFromAscii(name);
    result.Value = value;
    return result;
}

Sequence<css::beans::PropertyValue> properties(std::initializer_list<css::beans::PropertyValue> list)
{
    return Sequence<css::beans::PropertyValue>(list.begin(), sal_Int32(list.size()));
}

bool isSpreadsheet(const Model &model) { return Reference<css::sheet::XSpreadsheetDocument>(model, UNO_QUERY).is(); }

// The spreadsheet documents shown in (or hidden in) the desktop's frames, in
// the order the frames were made: the order the workbooks were opened.
std::vector<Model> spreadsheetDocuments(const Reference<css::frame::XDesktop2> &desktop)
{
    std::vector<Model> result;
    const Reference<css::frame::XFrames> frames = desktop->getFrames();
    const sal_Int32 count = frames.is() ? frames->getCount() : 0;
    for (sal_Int32 i = 0; i < count; ++i) {
        const Reference<css::frame::XFrame> frame(frames->getByIndex(i), UNO_QUERY);
        const Reference<css::frame::XController> controller = frame.is() ? frame->getController() : nullptr;
        const Model model = controller.is() ? controller->getModel() : nullptr;
        if (isSpreadsheet(model))
            result.push_back(model);
    }
    return result;
}

bool contains(const std::vector<Model> &models, const Model &model)
{
    for (const Model &m : models) {
        if (m == model)
            return true;
    }
    return false;
}

// The workbook Application.Worksheets and Visible work on: the one this
// application opened last while it stays open, else the office's current
// spreadsheet document, else the last opened one; null when none is open.
Model activeWorkbookOrNull(const Reference<css::frame::XDesktop2> &desktop, const Model &opened)
{
    const std::vector<Model> models = spreadsheetDocuments(desktop);
    if (opened.is() && contains(models, opened))
        return opened;
    const Model current(desktop->getCurrentComponent(), UNO_QUERY);
    if (isSpreadsheet(current))
        return current;
    return models.empty() ? nullptr : models.back();
}

Model activeWorkbook(const Reference<css::frame::XDesktop2> &desktop, const Model &opened)
{
    const Model model = activeWorkbookOrNull(desktop, opened);
    if (!model.is())
        throw Error(QStringLiteral("У LibreOffice немає відкритої книги."));
    return model;
}

Reference<css::frame::XFrame> frameOf(const Model &model)
{
    const Reference<css::frame::XController> controller = model->getCurrentController();
    return controller.is() ? controller->getFrame() : nullptr;
}

void setTitle(const Model &model, const rtl::OUString &caption)
{
    const Reference<css::frame::XTitle> title(frameOf(model), UNO_QUERY);
    if (title.is())
        title->setTitle(caption);
}

QString localPath(const rtl::OUString &url)
{
    const QUrl parsed(fromOU(url));
    return parsed.isLocalFile() ? parsed.toLocalFile() : parsed.toString();
}

// The file a workbook belongs to: its own, or, for a workbook opened from a
// file as a template and not saved since, that file (which it never writes).
// Empty for a new workbook.
QString workbookFile(const Model &model)
{
    const rtl::OUString own = model->getURL();
    if (!own.isEmpty())
        return localPath(own);
    const Sequence<css::beans::PropertyValue> args = model->getArgs();
    bool asTemplate = false;
    rtl::OUString source;
    for (const css::beans::PropertyValue &arg : args) {
        if (arg.Name == "AsTemplate")
            arg.Value >>= asTemplate;
        else if (arg.Name == "URL")
            arg.Value >>= source;
    }
    return asTemplate && !source.isEmpty() ? localPath(source) : QString();
}

QString workbookName(const Model &model)
{
    const QString path = workbookFile(model);
    return path.isEmpty() ? QStringLiteral("без назви") : QFileInfo(path).fileName();
}

// Whether the workbook has been closed (by the user, or with the office).
bool isClosed(const Model &model)
{
    try {
        model->getURL();
        return false;
    } catch (const css::lang::DisposedException &) {
        return true;
    }
}

// Runs f on the objects of one workbook. A workbook closed meanwhile fails
// as Disconnected, not with the office's internal text for a dead sheet.
template<typename F>
auto inWorkbook(const Model &model, F f) -> decltype(f())
{
    try {
        return f();
    } catch (const css::uno::RuntimeException &) {
        if (!isClosed(model))
            throw;
    }
    throw Disconnected(QStringLiteral("Книгу закрито в LibreOffice."));
}

Sheet sheetByName(const Model &model, const QString &name)
{
    const Reference<css::sheet::XSpreadsheetDocument> document(model, UNO_QUERY_THROW);
    const Reference<css::sheet::XSpreadsheets> sheets = document->getSheets();
    rtl::OUString found = toOU(name);
    if (!sheets->hasByName(found)) {
        // Sheet names are matched regardless of letter case, as the
        // spreadsheet's own Worksheets.Item does.
        found.clear();
        const Sequence<rtl::OUString> names = sheets->getElementNames();
        for (const rtl::OUString &candidate : names) {
            if (fromOU(candidate).compare(name, Qt::CaseInsensitive) == 0) {
                found = candidate;
                break;
            }
        }
    }
    const Sheet sheet = found.isEmpty() ? nullptr : Sheet(sheets->getByName(found), UNO_QUERY);
    if (!sheet.is()) {
        throw Error(QStringLiteral("У книзі «%1» немає робочого аркуша «%2».").arg(workbookName(model), name));
    }
    return sheet;
}

void activate(const Model &model, const Sheet &sheet)
{
    const Reference<css::sheet::XSpreadsheetView> view(model->getCurrentController(), UNO_QUERY);
    if (view.is())
        view->setActiveSheet(sheet);
}

void checkCell(qint32 row, qint32 column)
{
    if (row < 1 || column < 1)
        throw Error(QStringLiteral("Клітинки (%1, %2) немає: рядки й стовпці лічаться від 1.").arg(row).arg(column));
}

} // namespace

// ---------------------------------------------------------------- Application

UnoApplication::UnoApplication(std::shared_ptr<Session> session, int quitWaitMs)
    : m_session(std::move(session))
    , m_quitWaitMs(quitWaitMs)
{}

void UnoApplication::setCaption(const QString &text)
{
    // The office has no application window of its own: the caption is the
    // title of the print's workbook window, given again whenever that window
    // is made or shown.
    m_session->caption = text;
    const auto desktop = m_session->desktop;
    const Model opened = m_session->activeWorkbook;
    const rtl::OUString caption = toOU(text);
    m_session->call([desktop, opened, caption] {
        const std::vector<Model> models = spreadsheetDocuments(desktop);
        if (opened.is() && contains(models, opened))
            setTitle(opened, caption);
    });
}

void UnoApplication::WorkbooksOpen(const OpenArguments &arguments)
{
    if (arguments.Filename.isEmpty())
        throw Error(QStringLiteral("Не задано файл книги."));
    const QFileInfo file(arguments.Filename);
    if (!file.isFile())
        throw Error(QStringLiteral("Файл «%1» не знайдено.").arg(arguments.Filename));
    const rtl::OUString url = toOU(QUrl::fromLocalFile(file.absoluteFilePath()).toString(QUrl::FullyEncoded));
    const QString canonical = file.canonicalFilePath();

    const auto descriptor = [&arguments](bool readOnly) {
        Sequence<css::beans::PropertyValue> result = properties({
            property("Hidden", Any(true)),
            property("AsTemplate", Any(!arguments.Editable)),
            property("ReadOnly", Any(readOnly)),
            property("MacroExecutionMode", Any(css::document::MacroExecMode::NEVER_EXECUTE)),
            property("UpdateDocMode", Any(arguments.UpdateLinks == 0 ? css::document::UpdateDocMode::NO_UPDATE
                                                                     : css::document::UpdateDocMode::QUIET_UPDATE)),
        });
        if (!arguments.Password.isEmpty()) {
            result.realloc(result.getLength() + 1);
            result.getArray()[result.getLength() - 1] = property("Password", Any(toOU(arguments.Password)));
        }
        return result;
    };
    const Sequence<css::beans::PropertyValue> asAsked = descriptor(arguments.ReadOnly);
    // A file that another office holds (its lock file says so) does not load
    // for writing, and no one is there to answer the office's question. With
    // Notify the spreadsheet opens such a file read-only instead; so does this.
    const std::optional<Sequence<css::beans::PropertyValue>> fallback =
        arguments.Notify && !arguments.ReadOnly ? std::optional(descriptor(true)) : std::nullopt;

    const auto desktop = m_session->desktop;
    const rtl::OUString caption = toOU(m_session->caption);
    const bool hasCaption = !m_session->caption.isEmpty();
    const QString shownName = arguments.Filename;
    m_session->activeWorkbook = m_session->call([desktop, url, canonical, asAsked, fallback, caption, hasCaption,
                                                 shownName] {
        // A workbook that is already open is not opened a second time: it
        // becomes the active one again.
        for (const Model &model : spreadsheetDocuments(desktop)) {
            if (QFileInfo(workbookFile(model)).canonicalFilePath() == canonical)
                return model;
        }
        const auto load = [&](const Sequence<css::beans::PropertyValue> &how) {
            try {
                return desktop->loadComponentFromURL(url, rtl::OUString("_blank"), 0, how);
            } catch (const css::lang::DisposedException &) {
                throw;
            } catch (const css::uno::Exception &e) {
                throw Error(QStringLiteral("LibreOffice не відкрив «%1»: %2").arg(shownName, fromOU(e.Message)));
            }
        };
        Reference<css::lang::XComponent> component = load(asAsked);
        if (!component.is() && fallback)
            component = load(*fallback);
        const Model model(component, UNO_QUERY);
        if (!model.is())
            throw Error(QStringLiteral("LibreOffice не відкрив «%1»: файл пошкоджений або зайнятий.").arg(shownName));
        if (!isSpreadsheet(model)) {
            const Reference<css::util::XCloseable> closeable(model, UNO_QUERY);
            if (closeable.is())
                closeable->close(true);
            throw Error(QStringLiteral("«%1» не є книгою електронних таблиць.").arg(shownName));
        }
        if (hasCaption)
            setTitle(model, caption);
        return model;
    });
}

qint32 UnoApplication::WorkbooksCount()
{
    const auto desktop = m_session->desktop;
    return m_session->call([desktop] { return qint32(spreadsheetDocuments(desktop).size()); });
}

std::shared_ptr<Workbook> UnoApplication::WorkbooksItem(qint32 index)
{
    const auto desktop = m_session->desktop;
    const Model model = m_session->call([desktop, index] {
        const std::vector<Model> models = spreadsheetDocuments(desktop);
        if (index < 1 || std::size_t(index) > models.size()) {
            throw Error(
                QStringLiteral("Книги №%1 немає: у LibreOffice відкрито книг: %2.").arg(index).arg(models.size()));
        }
        return models[std::size_t(index) - 1];
    });
    return std::make_shared<UnoWorkbook>(m_session, model);
}

std::shared_ptr<Worksheet> UnoApplication::WorksheetsItem(const QString &name)
{
    const auto desktop = m_session->desktop;
    const Model opened = m_session->activeWorkbook;
    const auto found = m_session->call([desktop, opened, name] {
        const Model model = activeWorkbook(desktop, opened);
        return std::make_pair(model, sheetByName(model, name));
    });
    return std::make_shared<UnoWorksheet>(m_session, found.first, found.second);
}

void UnoApplication::setVisible(bool visible)
{
    const auto desktop = m_session->desktop;
    const Model opened = m_session->activeWorkbook;
    const SheetMemory sheets = m_session->activeSheets;
    const rtl::OUString caption = toOU(m_session->caption);
    const bool hasCaption = !m_session->caption.isEmpty();
    m_session->call([desktop, opened, sheets, caption, hasCaption, visible] {
        // With no workbook open there is no window to show.
        const Model model = activeWorkbookOrNull(desktop, opened);
        const Reference<css::frame::XFrame> frame = model.is() ? frameOf(model) : nullptr;
        const Reference<css::awt::XWindow> window = frame.is() ? frame->getContainerWindow() : nullptr;
        if (!window.is())
            return;
        window->setVisible(visible);
        if (!visible)
            return;
        const Reference<css::awt::XTopWindow> top(window, UNO_QUERY);
        if (top.is())
            top->toFront();
        // Showing a document that was loaded hidden brings up its first sheet,
        // whatever sheet was active: activate the chosen one again.
        for (auto it = sheets.rbegin(); it != sheets.rend(); ++it) {
            if (it->first == model) {
                activate(model, it->second);
                break;
            }
        }
        if (hasCaption)
            setTitle(model, caption);
    });
}

void UnoApplication::Quit()
{
    if (m_session->dropped())
        throw Error(QStringLiteral("Зв'язок із LibreOffice розірвано: він не відповідав."));
    const auto desktop = m_session->desktop;
    // In a session with windows the office asks the user about unsaved
    // changes before it ends; that question is the office's own business, so
    // the call is not waited for beyond a short while.
    const Session::Outcome outcome =
        m_session->run([desktop] { desktop->terminate(); }, m_quitWaitMs, Session::KeepOnTimeout);
    if (!outcome.finished || !outcome.error)
        return;
    try {
        std::rethrow_exception(outcome.error);
    } catch (const css::lang::DisposedException &) {
        // The office closed the connection while ending: it has quit.
        if (!m_session->dropped())
            return;
    } catch (...) {}
    m_session->rethrowAsError(outcome.error);
}

// ---------------------------------------------------------------- Workbook

UnoWorkbook::UnoWorkbook(std::shared_ptr<Session> session, const Model &model)
    : m_session(std::move(session))
    , m_model(model)
{}

QString UnoWorkbook::FullName()
{
    const Model model = m_model;
    return m_session->call([model] { return inWorkbook(model, [&] { return workbookFile(model); }); });
}

std::shared_ptr<Worksheet> UnoWorkbook::WorksheetsItem(const QString &name)
{
    const Model model = m_model;
    const Sheet sheet =
        m_session->call([model, name] { return inWorkbook(model, [&] { return sheetByName(model, name); }); });
    return std::make_shared<UnoWorksheet>(m_session, m_model, sheet);
}

void UnoWorkbook::close()
{
    const Model model = m_model;
    m_session->call([model] { Reference<css::util::XCloseable>(model, UNO_QUERY_THROW)->close(true); });
}

void UnoWorkbook::exportPdf(const QString &pdfPath)
{
    const Model model = m_model;
    const rtl::OUString url =
        toOU(QUrl::fromLocalFile(QFileInfo(pdfPath).absoluteFilePath()).toString(QUrl::FullyEncoded));
    m_session->call([model, url] {
        const Reference<css::frame::XStorable> storable(model, UNO_QUERY_THROW);
        storable->storeToURL(url, properties({property("FilterName", Any(rtl::OUString("calc_pdf_Export")))}));
    });
}

// ---------------------------------------------------------------- Worksheet

UnoWorksheet::UnoWorksheet(std::shared_ptr<Session> session, const Model &model, const Sheet &sheet)
    : m_session(std::move(session))
    , m_model(model)
    , m_sheet(sheet)
{}

void UnoWorksheet::Activate(qint32 /*lcid: the office takes no locale here*/)
{
    const Model model = m_model;
    const Sheet sheet = m_sheet;
    m_session->call([model, sheet] { inWorkbook(model, [&] { activate(model, sheet); }); });
    m_session->activeSheets.emplace_back(m_model, m_sheet);
}

QVariant UnoWorksheet::CellsItemValue(qint32 row, qint32 column)
{
    checkCell(row, column);
    const Model model = m_model;
    const Sheet sheet = m_sheet;
    return m_session->call([model, sheet, row, column] {
        return inWorkbook(model, [&]() -> QVariant {
            const Reference<css::table::XCell> cell = sheet->getCellByPosition(column - 1, row - 1);
            switch (cell->getType()) {
            case css::table::CellContentType_EMPTY: return QVariant();
            case css::table::CellContentType_VALUE: return cell->getValue();
            default:
                // Text, or a formula: the text the cell shows.
                return fromOU(Reference<css::text::XText>(cell, UNO_QUERY_THROW)->getString());
            }
        });
    });
}

void UnoWorksheet::setCellsItemValue(qint32 row, qint32 column, const QVariant &value)
{
    checkCell(row, column);
    const Sheet sheet = m_sheet;
    const bool number = value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Int
                        || value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::UInt
                        || value.typeId() == QMetaType::ULongLong;
    const double numeric = number ? value.toDouble() : 0.0;
    const rtl::OUString text = toOU(value.isValid() ? value.toString() : QString());
    const Model model = m_model;
    m_session->call([model, sheet, row, column, number, numeric, text] {
        inWorkbook(model, [&] {
            const Reference<css::table::XCell> cell = sheet->getCellByPosition(column - 1, row - 1);
            if (number)
                cell->setValue(numeric);
            else
                Reference<css::text::XText>(cell, UNO_QUERY_THROW)->setString(text);
            // A workbook without a file of its own (opened from a template, or
            // new) holds nothing to save: the office must not ask about it
            // when it ends, with Save as the default answer.
            if (model->getURL().isEmpty())
                Reference<css::util::XModifiable>(model, UNO_QUERY_THROW)->setModified(false);
        });
    });
}

// ---------------------------------------------------------------- new objects

Model newHiddenWorkbook(Session &session)
{
    const auto desktop = session.desktop;
    return session.call([desktop] {
        const Model model(desktop->loadComponentFromURL(rtl::OUString("private:factory/scalc"), rtl::OUString("_blank"),
                                                        0, properties({property("Hidden", Any(true))})),
                          UNO_QUERY_THROW);
        return model;
    });
}

Sheet firstSheet(Session &session, const Model &model)
{
    return session.call([model] {
        const Reference<css::sheet::XSpreadsheetDocument> document(model, UNO_QUERY_THROW);
        const Reference<css::container::XIndexAccess> sheets(document->getSheets(), UNO_QUERY_THROW);
        return Sheet(sheets->getByIndex(0), UNO_QUERY_THROW);
    });
}

} // namespace spreadsheet::lo
