// The commands of platizhka-db, registered in one place: each is its name,
// its usage and help, its options, and a function that checks its positional
// arguments and runs it through DbCommands.
#include "Command.h"
#include "DbCommands.h"

#include <algorithm>
#include <exchange/Export.h>

#include <QCoreApplication>
#include <QDate>

namespace tools {

namespace {

// Looks the text up in the "tools" translation context, the one DbCommands.cpp names in its own
// messages. Where no translation is found the text comes back as written, so the Ukrainian
// literals are both the lookup keys and the default output; rewording one detaches it from its
// translation.
QString tr(const char *text) { return QCoreApplication::translate("tools", text); }

// Refuses positional arguments for the commands that take none. Options do not count, since
// Invocation keeps them apart: "check --year 2026" passes, "check 2026" throws. The command's name
// is used only to fill in the message.
void noArguments(const Invocation &call, const QString &command)
{
    if (!call.positional.isEmpty())
        throw WrongUse(tr("Команда %1 не має параметрів.").arg(command));
}

int init(const Invocation &call)
{
    noArguments(call, QStringLiteral("init"));
    // The DbCommands object lives just for this one call and gets its own copy of the settings;
    // the number it returns becomes the exit status of the command.
    return DbCommands(call.settings).init();
}

// The first positional argument is the server's line and the others are P0 to P3 in order, so one
// to five arguments fit. "exec LINE a b" passes on LINE and the list [a, b]. The length of that
// list matters further on: DbCommands::exec chooses the form of the server call by it, so missing
// parameters must not be filled in here.
int exec(const Invocation &call)
{
    if (call.positional.isEmpty() || call.positional.size() > 5)
        throw WrongUse(tr("exec: потрібен рядок і щонайбільше чотири параметри P0–P3."));
    return DbCommands(call.settings)
        .exec(call.positional.first(), call.positional.mid(1), call.options.isSet(QStringLiteral("p0")));
}

int walk(const Invocation &call)
{
    const QString variant = call.options.value(QStringLiteral("variant"));
    // The length is tested as well because contains looks for a substring: "bc" and an empty value
    // are both found in "abcd". Past this check variant.at(0) exists and is one of the four
    // letters DbCommands::walk switches on.
    if (variant.size() != 1 || !QStringLiteral("abcd").contains(variant))
        throw WrongUse(tr("walk: потрібен --variant a, b, c або d."));
    if (call.positional.isEmpty() || call.positional.size() > 2)
        throw WrongUse(tr("walk: потрібен рядок і, можливо, початок."));
    // A missing start becomes an empty string that is not null. DbCommands::walk hands the start
    // to variants b and c only; a and d walk without one.
    return DbCommands(call.settings)
        .walk(variant.at(0), call.positional.at(0), call.positional.value(1, QStringLiteral("")));
}

// With no argument value(0) yields an empty name, which DbCommands::dump takes as standard output.
// An argument given as "" therefore means the same as none.
int dump(const Invocation &call)
{
    if (call.positional.size() > 1)
        throw WrongUse(tr("dump: щонайбільше один файл."));
    return DbCommands(call.settings).dump(call.positional.value(0));
}

int load(const Invocation &call)
{
    if (call.positional.size() > 1)
        throw WrongUse(tr("load: щонайбільше один файл."));
    // As with dump, an empty name stands for the standard stream, here the input. The replace flag
    // is passed on as it is; nothing is erased or asked at this point.
    return DbCommands(call.settings).load(call.positional.value(0), call.options.isSet(QStringLiteral("replace")));
}

int demo(const Invocation &call)
{
    noArguments(call, QStringLiteral("demo"));
    return DbCommands(call.settings).demo();
}

int banks(const Invocation &call)
{
    // The word "import" is an ordinary positional argument, so the command needs exactly two: the
    // word and the file. The size is compared first because at(0) requires an element to be there.
    if (call.positional.size() != 2 || call.positional.at(0) != QLatin1String("import"))
        throw WrongUse(tr("banks: потрібно «banks import ФАЙЛ»."));
    return DbCommands(call.settings).importBanks(call.positional.at(1));
}

int budgetAccounts(const Invocation &call)
{
    if (call.positional.size() != 2 || call.positional.at(0) != QLatin1String("import"))
        throw WrongUse(tr("budget-accounts: потрібно «budget-accounts [--year РІК] import ФАЙЛ»."));
    // The default is the year of this machine's local date. It is replaced as soon as --year is
    // present, even with an empty value, so that "--year=" ends in the refusal below and does not
    // quietly replace the current year's list.
    QString year = QString::number(QDate::currentDate().year());
    if (call.options.isSet(QStringLiteral("year"))) {
        year = call.options.value(QStringLiteral("year"));
        // toInt gives 0 for text that is not a number, so "20x6" is refused. The lower bound does
        // the rest: four characters with a sign or a leading zero, such as "+999" or "0999", come
        // to 999 at most, and only four real digits reach 1000.
        if (year.size() != 4 || year.toInt() < 1000)
            throw WrongUse(tr("budget-accounts: рік «%1» — не чотири цифри.").arg(year));
    }
    return DbCommands(call.settings).importBudgetAccounts(year, call.positional.at(1));
}

int check(const Invocation &call)
{
    noArguments(call, QStringLiteral("check"));
    // value returns an empty string both for an absent option and for an empty one, so presence is
    // kept separately. Absent is allowed and leaves the orders unchecked; present but empty is a
    // wrong use.
    const bool withYear = call.options.isSet(QStringLiteral("year"));
    const QString year = call.options.value(QStringLiteral("year"));
    // The empty value needs a test of its own: all_of is true for an empty range, so the digit
    // check after it would let "" through.
    if (withYear && year.isEmpty())
        throw WrongUse(tr("check: після --year потрібен рік."));
    // A year is digits: any other text would check no order and say nothing.
    if (withYear && !std::all_of(year.cbegin(), year.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        throw WrongUse(tr("check: --year «%1» — не рік (лише цифри, наприклад 2026).").arg(year));
    return DbCommands(call.settings).check(year);
}

int pdf(const Invocation &call)
{
    // The extra arguments are quoted in the message, which is why noArguments is not used here.
    // "pdf --year 2026 --out a.pdf 5 6" names «5 6», and the user sees that a number was typed
    // without --number.
    if (!call.positional.isEmpty())
        throw WrongUse(tr("pdf: зайві параметри «%1».").arg(call.positional.join(u' ')));
    const QString year = call.options.value(QStringLiteral("year"));
    const QString out = call.options.value(QStringLiteral("out"));
    // An option left out and one given an empty value both arrive as an empty string, so this one
    // test covers the two cases for both options.
    if (year.isEmpty() || out.isEmpty())
        throw WrongUse(tr("pdf: потрібні --year РІК і --out ФАЙЛ."));
    const QString number = call.options.value(QStringLiteral("number"));
    // To DbCommands::pdf an empty number means the whole year. Without this check "--number" with
    // an empty value, say from an unset shell variable, would print every instruction of the year
    // where one was wanted.
    if (call.options.isSet(QStringLiteral("number")) && number.isEmpty())
        throw WrongUse(tr("pdf: після --number потрібен номер."));
    // The last two arguments are both bool, so swapping them would still compile: first two
    // copies, then strict.
    return DbCommands(call.settings)
        .pdf(year, number, out, call.options.isSet(QStringLiteral("two-copies")),
             call.options.isSet(QStringLiteral("strict")));
}

int exportOrders(const Invocation &call)
{
    noArguments(call, QStringLiteral("export"));
    // The result may hold no value; the test below has to stay ahead of the *format at the end of
    // the function.
    const auto format = exchange::formatNamed(call.options.value(QStringLiteral("format")));
    if (!format)
        throw WrongUse(tr("export: потрібен --format 1c або csv."));
    const QString year = call.options.value(QStringLiteral("year"));
    if (year.isEmpty())
        throw WrongUse(tr("export: потрібен --year РІК."));
    // Left empty when --numbers is absent, which DbCommands::exportOrders reads as the whole year.
    QStringList numbers;
    if (call.options.isSet(QStringLiteral("numbers"))) {
        // Spaces around a number are dropped, so "3, 7,12" gives 3, 7 and 12. split keeps empty
        // parts, and the check after the loop depends on that.
        for (const QString &number : call.options.value(QStringLiteral("numbers")).split(u','))
            numbers << number.trimmed();
        // A null QString compares equal to an empty one, so this finds the gap in "1,,3", a
        // trailing comma, and an empty --numbers, which splits into a single empty part. The last
        // would otherwise not be told from a real list.
        if (numbers.contains(QString()))
            throw WrongUse(tr("export: --numbers — номери через кому, без порожніх."));
    }
    // An absent --out arrives as an empty file name and selects standard output.
    return DbCommands(call.settings)
        .exportOrders(*format, year, numbers, call.options.value(QStringLiteral("out")),
                      call.options.isSet(QStringLiteral("again")));
}

int history(const Invocation &call)
{
    noArguments(call, QStringLiteral("history"));
    const QString year = call.options.value(QStringLiteral("year"));
    if (year.isEmpty())
        throw WrongUse(tr("history: потрібен --year РІК."));
    const QString number = call.options.value(QStringLiteral("number"));
    // The same guard as in pdf: an empty number asks DbCommands::history for the whole year, so it
    // may only come from leaving the option out.
    if (call.options.isSet(QStringLiteral("number")) && number.isEmpty())
        throw WrongUse(tr("history: після --number потрібен номер."));
    return DbCommands(call.settings).history(year, number);
}

int qr(const Invocation &call)
{
    const bool text = call.options.isSet(QStringLiteral("text"));
    // Exactly one source is accepted. With --text there must be no positional argument, without it
    // exactly one; giving both or neither is a wrong use.
    if (text ? !call.positional.isEmpty() : call.positional.size() != 1)
        throw WrongUse(tr("qr: потрібен файл або --text ТЕКСТ (одне з двох)."));
    // The choice is passed on through the file name: DbCommands::qr reads the text when the name
    // is empty, so the name must stay empty in the --text case.
    return DbCommands(call.settings)
        .qr(text ? QString() : call.positional.at(0), call.options.value(QStringLiteral("text")));
}

} // namespace

// Each entry fills the members of Command in their declared order, and the trailing drawsPages may
// be left out, which keeps it false; pdf and qr set it. An option with a value name as its third
// argument takes a value, one without is a flag for isSet. The option names must match the
// literals read in the functions above: asking the parser for a name that was not declared gives
// an empty value or false, not a compile error.
const std::vector<Command> &commands()
{
    // Built on the first call and kept until the program ends. The texts are translated at that
    // moment, so a translator installed after the first call changes nothing in them.
    static const std::vector<Command> all{
        {QStringLiteral("init"),
         QString(),
         tr("створити або оновити схему бази даних"),
         tr("Створює схему в порожній базі або оновлює старішу крок за кроком; називає базу і версію схеми."),
         {},
         init},
        {QStringLiteral("exec"),
         tr("[--p0] РЯДОК [P0 [P1 P2 P3]]"),
         tr("виконати рядок сервера, як його виконує клієнт"),
         tr("Друкує значення рядка-функції ($$...); рядок-команда (D ..., S ...) значення не має.\n"
            "Параметр, що починається з «-», ставте після «--»."),
         {QCommandLineOption(QStringLiteral("p0"), tr("надрукувати ще й P0 після виконання"))},
         exec},
        {QStringLiteral("walk"),
         tr("--variant a|b|c|d РЯДОК [ПОЧАТОК]"),
         tr("обійти список, як його обходить клієнт"),
         tr("Друкує кожен результат обходу окремим рядком; варіант c друкує й завершальний запис."),
         {QCommandLineOption(QStringLiteral("variant"), tr("варіант обходу: a, b, c або d"),
                             QStringLiteral("a|b|c|d"))},
         walk},
        {QStringLiteral("dump"),
         tr("[ФАЙЛ]"),
         tr("усі записи простору даних як JSON, по рядку на запис"),
         tr("Без файла пише на стандартний вивід. Останній рядок копії лічить її записи. Файл пишеться під\n"
            "тимчасовим іменем і перейменовується, коли готовий; канал, пристрій чи теку не замінює."),
         {},
         dump},
        {QStringLiteral("load"),
         tr("[--replace] [ФАЙЛ]"),
         tr("завантажити такі записи (в порожню базу, або з --replace)"),
         tr("Без файла читає стандартний ввід. Усе завантажується однією транзакцією або нічого. Копію без\n"
            "завершального рядка з числом записів (обірвану) не завантажує; копію старішої версії програми,\n"
            "яка такого рядка не писала, завантажує з попередженням."),
         {QCommandLineOption(QStringLiteral("replace"), tr("спершу стерти всі записи простору даних"))},
         load},
        {QStringLiteral("demo"),
         QString(),
         tr("заповнити порожню базу демонстраційною установою"),
         tr("Якщо довідник банків порожній, записує в нього банки демонстраційних рахунків."),
         {},
         demo},
        {QStringLiteral("banks"),
         tr("import ФАЙЛ"),
         tr("замінити довідник банків списком банків НБУ (JSON)"),
         tr("Файл — відкриті дані НБУ: https://bank.gov.ua/NBU_BankInfo/get_data_branch?json (записи з полями\n"
            "MFO, GLMFO, SHORTNAME, FULLNAME, TYP, N_STAN). Довідник замінюється однією транзакцією, а якщо\n"
            "файл не такий список, назва банку містить керівний символ чи знак напрямку письма (U+202A–U+202E,\n"
            "U+2066–U+2069) або файл більший за 64 МБ, не змінюється; програма сама нічого не завантажує."),
         {},
         banks},
        {QStringLiteral("budget-accounts"),
         tr("[--year РІК] import ФАЙЛ"),
         tr("замінити бюджетні рахунки року таблицею податкової служби (CSV)"),
         tr("Файл — таблиця рахунків для зарахування надходжень, збережена як CSV (UTF-8 або Windows-1251;\n"
            "розділювач «;», «,» або табуляція). Стовпці знаходяться за словами заголовка: рахунок (IBAN) і код\n"
            "отримувача (ЄДРПОУ) обов'язкові, назва отримувача й код класифікації доходів — якщо є; рядки над\n"
            "заголовком пропускаються. Список року замінюється однією транзакцією, а якщо якийсь рядок хибний\n"
            "(рахунок не IBAN, код не проходить перевірки), не змінюється: називається рядок і причина.\n"
            "Без --year — поточний рік."),
         {QCommandLineOption(QStringLiteral("year"), tr("рік рахунків; без нього — поточний"), tr("РІК"))},
         budgetAccounts},
        {QStringLiteral("check"),
         tr("[--year РІК]"),
         tr("перевірити коди, коди банків і рахунки (IBAN)"),
         tr("Перевіряє коди, коди банків і рахунки платників, одержувачів і установи, а з --year ще й доручення\n"
            "року. Друкує рядок на кожне поле з помилкою чи попередженням, через табуляцію:\n"
            "запис, ключ, поле, значення, «вердикт: причина»; керівні символи в них — як \\t, \\n, \\x1b, \\u202e.\n"
            "Попереджає й про платника, чиї інструкції вийшли б без імені керівника чи головного бухгалтера\n"
            "(немає ні свого в довіднику платників, ні в даних установи).\n"
            "Вихід 1, якщо є хоч одна помилка."),
         {QCommandLineOption(QStringLiteral("year"), tr("перевірити й доручення цього року"), tr("РІК"))},
         check},
        {QStringLiteral("pdf"),
         tr("--year РІК [--number НОМЕР] [--two-copies] [--strict] --out ФАЙЛ"),
         tr("платіжні інструкції року (або одна) у PDF, по одній на сторінку"),
         tr("Сторінки йдуть у порядку номерів, як їх обходить клієнт; підписи — керівник і головний\n"
            "бухгалтер платника з довідника платників, а де їх немає — з даних установи.\n"
            "Офісний пакет не запускається, дисплей не потрібен. Файл пишеться під тимчасовим іменем\n"
            "і перейменовується, коли готовий; канал, пристрій чи теку не замінює. Текст, що не вміщається\n"
            "на бланку навіть найдрібнішим шрифтом, обрізається («…»): такі інструкції й поля названо\n"
            "в стандартному потоці помилок. Там само названо кожну інструкцію, якої банк не прийме, і чому\n"
            "(як у export); файл усе одно пишеться, а з --strict — ні (статус 1)."),
         {QCommandLineOption(QStringLiteral("year"), tr("рік платіжних інструкцій"), tr("РІК")),
          QCommandLineOption(QStringLiteral("number"), tr("лише інструкція з цим номером"), tr("НОМЕР")),
          QCommandLineOption(QStringLiteral("out"), tr("файл PDF"), tr("ФАЙЛ")),
          QCommandLineOption(QStringLiteral("two-copies"), tr("два примірники на сторінці")),
          QCommandLineOption(QStringLiteral("strict"), tr("нічого не писати, якщо банк не прийме якоїсь інструкції"))},
         pdf,
         true},
        {QStringLiteral("export"),
         tr("--format 1c|csv --year РІК [--numbers N,M,...] [--out ФАЙЛ] [--again]"),
         tr("доручення року у файл для банку (1c) або таблицю (csv)"),
         tr("1c: 1CClientBankExchange 1.03 (Windows-1251, CR LF), файл, який бере клієнт-банк; csv: стовпці\n"
            "журналу доручень (UTF-8, «;»; клітинку, що почалася б з =, +, -, @, табуляції чи CR, — після\n"
            "апострофа, щоб таблиця не виконала її як формулу). Без --numbers — усі доручення року в порядку\n"
            "номерів. Без --out пише на стандартний вивід; файл пишеться цілим або ніяк, канал, пристрій чи\n"
            "теку не замінює. Якщо якесь доручення банк не прийме (рахунок, код, сума, призначення, символи),\n"
            "нічого не пише, а називає ці доручення й причини (статус 1). Доручення, вже вивантажені у файл для\n"
            "банку, знову туди не вивантажує (статус 1, названо, коли й куди) без --again. Вивантажені доручення "
            "записуються\n"
            "в їхню історію, коли файл уже на місці."),
         {QCommandLineOption(QStringLiteral("format"), tr("1c або csv"), QStringLiteral("1c|csv")),
          QCommandLineOption(QStringLiteral("year"), tr("рік доручень"), tr("РІК")),
          QCommandLineOption(QStringLiteral("numbers"), tr("лише ці номери, через кому"), QStringLiteral("N,M,...")),
          QCommandLineOption(QStringLiteral("out"), tr("файл; без нього — стандартний вивід"), tr("ФАЙЛ")),
          QCommandLineOption(QStringLiteral("again"), tr("вивантажити у файл для банку й ті, що вже вивантажено"))},
         exportOrders},
        {QStringLiteral("history"),
         tr("--year РІК [--number НОМЕР]"),
         tr("що сталося з дорученнями року (або одним): записи, знищення, друк, вивантаження"),
         tr("Друкує подію на рядок, у порядку, в якому їх записано, через табуляцію:\n"
            "<рік>:<номер>, час (ISO 8601), користувач (і роль бази даних), подія (saved, deleted, printed,\n"
            "exported), подробиці (спосіб друку або формат і файл). Вихід 1 для доручення, якого ніколи не\n"
            "записували."),
         {QCommandLineOption(QStringLiteral("year"), tr("рік доручень"), tr("РІК")),
          QCommandLineOption(QStringLiteral("number"), tr("лише доручення з цим номером"), tr("НОМЕР"))},
         history},
        {QStringLiteral("qr"),
         tr("ФАЙЛ | --text ТЕКСТ"),
         tr("прочитати платіжні QR-коди НБУ із зображення, PDF чи тексту"),
         tr("ФАЙЛ — зображення PNG чи JPEG або PDF (кожна сторінка); ТЕКСТ — посилання чи сирий текст коду.\n"
            "Кожен знайдений код — рядками «поле<TAB>значення»: format, encoding, function, name, iban, amount\n"
            "(цифри й крапка, без UAH; порожньо, якщо суми в коді немає), code, category, reference, purpose,\n"
            "display і bank (назва банку за IBAN, якщо її знає довідник банків); коди розділено порожнім рядком.\n"
            "Поля друкуються як прочитані, навіть коли перевірка не пройшла. Вихід 0, якщо всі коди правильні;\n"
            "1, якщо кодів немає або якийсь неправильний (причини — у стандартному потоці помилок)."),
         {QCommandLineOption(QStringLiteral("text"), tr("посилання чи текст коду замість файла"), tr("ТЕКСТ"))},
         qr,
         true},
    };
    // The reference stays valid after the call, so a caller may keep pointers to the entries; the
    // vector is const and never grows.
    return all;
}

} // namespace tools
