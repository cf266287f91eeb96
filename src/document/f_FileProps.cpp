/*
 * Builds a small window with a file's properties and offers it through showFor, which creates and
 * shows it without waiting. The constructor does all the reading once, from QFileInfo and a direct
 * stat call, so the values are a snapshot and do not follow later changes to the file. Each value
 * goes through one helper that adds a row and hands back its label for the matching field. Texts
 * come from the UI text table, numbers and dates from a locale chosen to suit the UI language.
 */
#include "f_FileProps.h"

#include "core/UIText.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <sys/stat.h>

namespace {

// Numbers and dates as the UI language writes them; the user's own locale where it is of
// that language.
QLocale uiLocale()
{
    // Index 0 selects German; other indexes fall to English.
    const QLocale::Language language =
        m_App::AppEnv.LanguageIndex == 0 ? QLocale::German : QLocale::English;
    const QLocale system = QLocale::system();
    if (system.language() == language)
        return system;
    // A German UI on an Austrian system keeps the Austrian locale above; on a French system it
    // gets the one for Germany.
    return QLocale(language,
                   language == QLocale::German ? QLocale::Germany : QLocale::UnitedStates);
}

// Row heading n (0 based) of the bar-separated list of UI text 2974.
QString heading(int n)
{
    // value() gives an empty string when the list has fewer parts, so a short text costs a heading
    // but causes no bad access.
    return m_App::UIText(2974).split(QLatin1Char('|')).value(n);
}

QLabel *valueLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // File names may contain characters that look like markup; plain text shows them as they are.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return label;
}

} // namespace

QString f_FileProps::RightsText(unsigned mode)
{
    QString text = QStringLiteral("---------");
    const char letters[] = "rwxrwxrwx";
    for (int i = 0; i < 9; ++i) {
        // The mask starts at the owner's read bit and moves right to the others' execute bit: 0640
        // gives "rw-r-----".
        if (mode & (0400u >> i))
            text[i] = QLatin1Char(letters[i]);
    }
    // A special bit takes the place of the x it goes with: lower case when x is set too.
    const struct
    {
        unsigned bit;
        int at;
        char letter;
    } special[] = {{S_ISUID, 2, 's'}, {S_ISGID, 5, 's'}, {S_ISVTX, 8, 't'}};
    for (const auto &s : special) {
        if (mode & s.bit) {
            // Needs the x places already filled by the loop above: 04755 gives "rwsr-xr-x", while
            // 04644, without x for the owner, gives "rwSr--r--".
            const bool runnable = text[s.at] == QLatin1Char('x');
            text[s.at] = QLatin1Char(runnable ? s.letter : char(s.letter - 'a' + 'A'));
        }
    }
    return text;
}

f_FileProps::f_FileProps(const std::string &path, QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("f_FileProps"));
    const QString file = QString::fromStdString(path);
    const QFileInfo info(file);
    const QLocale locale = uiLocale();
    setWindowTitle(info.fileName() + QStringLiteral(" - ") + m_App::UIText(502));

    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignLeft);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    auto addRow = [&](const QString &label, const QString &value) {
        QLabel *shown = valueLabel(value, this);
        form->addRow(label, shown);
        return shown;
    };

    lbl_Path = addRow(heading(0), info.absoluteFilePath());

    const qint64 bytes = info.size();
    QString size = locale.toString(bytes) + QLatin1Char(' ') + m_App::UIText(2975);
    // The rounded size is added only from 1024 bytes on: 1536 bytes also show as 1.5 in the next
    // unit, 800 bytes stand alone.
    if (bytes >= 1024)
        size += QStringLiteral(" (") +
                locale.formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat) +
                QLatin1Char(')');
    lbl_Size = addRow(m_App::UIText(127), size);

    auto date = [&](QFileDevice::FileTime which) {
        return locale.toString(info.fileTime(which), QLocale::LongFormat);
    };
    lbl_Modified = addRow(m_App::UIText(1700), date(QFileDevice::FileModificationTime));
    lbl_Accessed = addRow(heading(1), date(QFileDevice::FileAccessTime));
    lbl_Changed = addRow(heading(2), date(QFileDevice::FileMetadataChangeTime));
    // Without a valid creation date the row is left out and lbl_Created stays null, so users of
    // the field must test it.
    if (info.fileTime(QFileDevice::FileBirthTime).isValid())
        lbl_Created = addRow(heading(3), date(QFileDevice::FileBirthTime));

    // A name the system does not know is shown by its number.
    const QString user = info.owner();
    const QString group = info.group();
    lbl_Owner = addRow(heading(4), user.isEmpty() ? QString::number(info.ownerId()) : user);
    lbl_Group = addRow(heading(5), group.isEmpty() ? QString::number(info.groupId()) : group);

    // stat supplies the set-user, set-group and sticky bits, which QFileInfo's permissions leave
    // out. If the call fails the mode counts as 0 and the row shows nine dashes.
    struct stat status = {};
    const QByteArray native = QFile::encodeName(file);
    const bool known = ::stat(native.constData(), &status) == 0;
    const unsigned mode = known ? static_cast<unsigned>(status.st_mode) : 0u;
    // The mask drops the file type bits: 0100644 is shown as 644 in octal.
    lbl_Rights = addRow(heading(6), RightsText(mode) + QStringLiteral("  (") +
                                        QString::number(mode & 07777u, 8) + QLatin1Char(')'));
    // A file that cannot be read either gets no read-only note.
    if (info.isReadable() && !info.isWritable()) {
        lbl_ReadOnly = valueLabel(m_App::UIText(2976), this);
        lbl_ReadOnly->setWordWrap(true);
        form->addRow(QString(), lbl_ReadOnly);
    }

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    QPushButton *ok = buttons->button(QDialogButtonBox::Ok);
    ok->setText(m_App::UIText(1));
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addSpacing(8);
    layout->addWidget(buttons);
    // The window keeps exactly the size its contents ask for and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    ok->setFocus();
}

// The box deletes itself on closing, so the returned pointer is good only until then and must not
// be deleted or kept without a guard.
f_FileProps *f_FileProps::showFor(const std::string &path, QWidget *owner)
{
    auto *box = new f_FileProps(path, owner);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
    box->raise();
    box->activateWindow();
    return box;
}
