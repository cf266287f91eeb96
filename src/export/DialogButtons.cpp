/*
 * Creates both buttons as children of the dialog and hands them back through the reference
 * parameters without captions; the returned row has no parent until a layout takes it.
 */
#include "DialogButtons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

namespace exportdialog {

QHBoxLayout *okCancelRow(QDialog *dialog, QPushButton *&ok, QPushButton *&cancel)
{
    ok = new QPushButton(dialog);
    ok->setObjectName(QStringLiteral("cmd_OK"));
    ok->setDefault(true);
    ok->setAutoDefault(true);
    cancel = new QPushButton(dialog);
    cancel->setObjectName(QStringLiteral("cmd_Cancel"));
    cancel->setAutoDefault(false);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

} // namespace exportdialog
