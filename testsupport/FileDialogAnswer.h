#pragma once

// Answers the next file chooser as a person would: types the answer into its name field and
// presses its accept button; an empty answer presses Cancel. The caption it showed is kept.

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

namespace Vistrel::testsupport {

inline std::shared_ptr<QTimer> AnswerNextFileDialog(QString const& answer, QString* caption = nullptr)
{
    auto timer = std::make_shared<QTimer>();
    timer->setInterval(10);
    QObject::connect(timer.get(), &QTimer::timeout, timer.get(), [raw = timer.get(), answer, caption] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            return;
        }
        raw->stop();
        if (caption != nullptr) {
            *caption = dialog->windowTitle();
        }
        auto* box = dialog->findChild<QDialogButtonBox*>();
        if (answer.isEmpty()) {
            QTest::mouseClick(box->button(QDialogButtonBox::Cancel), Qt::LeftButton);
            return;
        }
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(answer);
        QPushButton* accept = box->button(QDialogButtonBox::Open);
        if (accept == nullptr) {
            accept = box->button(QDialogButtonBox::Save);
        }
        QTest::mouseClick(accept, Qt::LeftButton);
    });
    timer->start();
    return timer;
}

} // namespace Vistrel::testsupport
