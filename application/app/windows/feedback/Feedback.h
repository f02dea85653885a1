#pragma once

// The feedback form: name, e-mail address, subject, description and whether to attach the log
// files. Three fields are validated before anything is sent; the send itself is the view
// model's synchronous one, under a busy dialog; afterwards the form shows its success page or
// one error box and keeps every text. Main thread.

#include <QCoreApplication>
#include <QDialog>

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace Vistrel::Gui::Feedback {

class FeedbackViewModel;

struct Ui_Feedback {
    // The form's texts are translated in the context "Feedback" (for lupdate too).
    Q_DECLARE_TR_FUNCTIONS(Feedback)

public:
    QWidget* FormSuccessBlock = nullptr;
    QWidget* FormABlock = nullptr;
    QWidget* FormBBlock = nullptr;
    QWidget* line = nullptr;
    QWidget* FormCBlock = nullptr;
    QLabel* labelName = nullptr;
    QLineEdit* name = nullptr;
    QLabel* name_error_label = nullptr;
    QLabel* labelFrom = nullptr;
    QLineEdit* from = nullptr;
    QLabel* from_error_label = nullptr;
    QLabel* labelSubject = nullptr;
    QLineEdit* subject = nullptr;
    QLabel* subject_error_label = nullptr;
    QPushButton* knowledgeLink = nullptr;
    QPushButton* faqLink = nullptr;
    QCheckBox* includeLogfiles = nullptr;
    QPlainTextEdit* description = nullptr;
    QPushButton* sendButton = nullptr;

    void setupUi(QDialog* dialog);
};

class Feedback : public QDialog {
    Q_OBJECT

public:
    Feedback(std::shared_ptr<FeedbackViewModel> viewModel, QWidget* parent = nullptr);
    ~Feedback() override;

    void showDefaultFeedbackForm();
    void showFeedbackFormSuccess();
    void showFeedbackFormProgress();
    Ui_Feedback* uiPtr() const { return m_ui.get(); }

public slots:
    void on_sendButton_released();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    std::unique_ptr<Ui_Feedback> m_ui;
    std::shared_ptr<FeedbackViewModel> m_viewModel;
};

} // namespace Vistrel::Gui::Feedback
