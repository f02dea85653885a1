/*
 * Builds the feedback dialog by hand and drives it from typing to sending. setupUi creates the
 * widgets as stacked blocks in one layout, and the show methods switch pages by toggling those
 * blocks, so the typed text survives a page change. The constructor then adds texts, links,
 * validators and the values the view model holds. Pressing Send checks the three required fields,
 * then the service address, and then hands the values to the view model, whose call returns or
 * throws once the sending is over. Showing or hiding the window brings back the input page.
 */
#include "windows/feedback/Feedback.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QUrl>
#include <QVBoxLayout>

#include "WebServicesSetup.h"
#include "gui/Dialogs.h"
#include "gui/StyleSheets.h"
#include "web/AllWebServicesEndpointOptions.h"
#include "windows/feedback/FeedbackViewModel.h"

namespace Vistrel::Gui::Feedback {

namespace {

// Where the two link buttons lead, and whom a failed send names.
char const* const KnowledgeBaseAddress = "https://www.vistrel.com/knowledge-base/";
char const* const FaqAddress = "https://forum.vistrel.com/c/news-and-faq/";
char const* const SupportAddress = "support@vistrel.com";

// The label starts without text; callers set it later. The dynamic property "class" is something a
// style sheet selector can match, and Qt evaluates it when the widget is polished, so it is set
// right at creation.
QLabel* BoldLabel(QWidget* parent, char const* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setProperty("class", "bold");
    return label;
}

QPushButton* LinkButton(QWidget* parent, char const* name)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    button->setProperty("class", "link");
    return button;
}

// True only for a complete match. A half-typed value, which the validator rates Intermediate,
// counts as not acceptable, and so does a field without a validator. Validators are attached in
// the Feedback constructor, so a result before that is false.
bool Acceptable(QLineEdit const* field)
{
    // validate takes the text and the cursor position by non-const reference and may change them,
    // hence the local copies.
    QString text = field->text();
    int position = 0;
    return field->validator() != nullptr && field->validator()->validate(text, position) == QValidator::Acceptable;
}

} // namespace

// Fills the struct's pointers; until it has run they are null. The widgets belong to the dialog
// through Qt's parent chain, so the struct deletes nothing and its pointers are valid only as long
// as the dialog lives.
void Ui_Feedback::setupUi(QDialog* dialog)
{
    auto tr = [](char const* text) { return QCoreApplication::translate("Feedback", text); };
    if (dialog->objectName().isEmpty()) {
        dialog->setObjectName("Feedback");
    }
    dialog->resize(515, 467);
    dialog->setWindowIcon(QIcon(":/Resources/icons/feedback/feedback.svg"));
    dialog->setWindowTitle(tr("Feedback"));
    auto* top = new QVBoxLayout(dialog);
    top->setSpacing(0);
    top->setContentsMargins(8, 6, 8, 8);

    // The success page sits in the same vertical layout as the form blocks and starts hidden.
    // Hidden widgets take no room in a layout, so switching visibility is enough to swap pages.
    FormSuccessBlock = new QWidget(dialog);
    FormSuccessBlock->setObjectName("FormSuccessBlock");
    FormSuccessBlock->setMaximumSize(1000, 360);
    auto* success = new QVBoxLayout(FormSuccessBlock);
    success->setSpacing(10);
    success->setContentsMargins(45, 0, 0, 20);
    QLabel* thanks = BoldLabel(FormSuccessBlock, "label_5");
    thanks->setText(tr("Thank you for your Feedback"));
    auto* submitted =
        new QLabel(tr("Your feedback was successfully submitted. The Customer Service team will take care "
                      "of your request and get back to you."),
                   FormSuccessBlock);
    submitted->setObjectName("label_6");
    submitted->setWordWrap(true);
    auto* close = new QLabel(tr("Feel free to close this window"), FormSuccessBlock);
    close->setObjectName("label_7");
    success->addWidget(thanks);
    success->addWidget(submitted);
    success->addWidget(close);
    FormSuccessBlock->hide();
    top->addWidget(FormSuccessBlock);

    FormABlock = new QWidget(dialog);
    FormABlock->setObjectName("FormABlock");
    auto* formA = new QHBoxLayout(FormABlock);
    formA->setSpacing(26);
    auto* fields = new QVBoxLayout();
    fields->setSpacing(12);
    // A margin of -1 counts as unset: the style's default applies where the layout belongs to a
    // widget, and none where it is nested in another layout, as here.
    fields->setContentsMargins(-1, 8, -1, -1);
    // Builds one caption, editor and error group and stores the three widgets through references
    // to the struct's pointers. Caption and error texts stay empty here; the Feedback constructor
    // supplies them.
    auto field = [&](QLabel*& caption, char const* captionName, QLineEdit*& editor, char const* editorName,
                     QLabel*& error, char const* errorName) {
        auto* group = new QVBoxLayout();
        group->setSpacing(4);
        caption = BoldLabel(FormABlock, captionName);
        editor = new QLineEdit(FormABlock);
        editor->setObjectName(editorName);
        error = BoldLabel(FormABlock, errorName);
        group->addWidget(caption);
        group->addWidget(editor);
        group->addWidget(error);
        fields->addLayout(group);
    };
    field(labelName, "labelName", name, "name", name_error_label, "name_error_label");
    field(labelFrom, "labelFrom", from, "from", from_error_label, "from_error_label");
    field(labelSubject, "labelSubject", subject, "subject", subject_error_label, "subject_error_label");
    // The stretch factors 70 here and 30 for the side column below divide the width between the
    // two in that ratio.
    formA->addLayout(fields, 70);
    auto* side = new QVBoxLayout();
    side->setSpacing(2);
    side->setContentsMargins(-1, 20, -1, 7);
    knowledgeLink = LinkButton(FormABlock, "knowledgeLink");
    knowledgeLink->setText(tr("Knowledge Base"));
    faqLink = LinkButton(FormABlock, "faqLink");
    faqLink->setText(tr("FAQ"));
    // The expanding spacer takes the rest of the row, which keeps the link at its own width on the
    // leading side instead of stretching it.
    for (QPushButton* link : {knowledgeLink, faqLink}) {
        auto* row = new QHBoxLayout();
        row->addWidget(link);
        row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        side->addLayout(row);
    }
    // Absorbs the spare height, so the links stay at the top and the checkbox at the bottom of the
    // column.
    side->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    includeLogfiles = new QCheckBox(tr("Include Logfiles"), FormABlock);
    includeLogfiles->setObjectName("includeLogfiles");
    side->addWidget(includeLogfiles);
    formA->addLayout(side, 30);
    top->addWidget(FormABlock);

    FormBBlock = new QWidget(dialog);
    FormBBlock->setObjectName("FormBBlock");
    auto* formB = new QVBoxLayout(FormBBlock);
    formB->setSpacing(4);
    formB->setContentsMargins(-1, 12, -1, 8);
    QLabel* describe = BoldLabel(FormBBlock, "label");
    describe->setText(tr("Describe your issue"));
    description = new QPlainTextEdit(FormBBlock);
    description->setObjectName("description");
    description->setMinimumHeight(76);
    formB->addWidget(describe);
    formB->addWidget(description);
    top->addWidget(FormBBlock);

    // The frame calls need the QFrame type, while the struct keeps a plain QWidget pointer so that
    // the separator can be switched in the same loops as the blocks.
    auto* rule = new QFrame(dialog);
    rule->setObjectName("line");
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    line = rule;
    top->addWidget(line);

    FormCBlock = new QWidget(dialog);
    FormCBlock->setObjectName("FormCBlock");
    auto* formC = new QHBoxLayout(FormCBlock);
    formC->setContentsMargins(-1, 6, -1, -1);
    formC->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    sendButton = new QPushButton(tr("Send"), FormCBlock);
    sendButton->setObjectName("sendButton");
    sendButton->setMaximumHeight(30);
    // Makes Enter in one of the line edits press Send.
    sendButton->setDefault(true);
    formC->addWidget(sendButton);
    top->addWidget(FormCBlock);

    // Connects signals to slots by name: the object "sendButton" and its signal released lead to
    // on_sendButton_released. It has to come after the children are created and named. Renaming
    // the object or the slot breaks the connection without a compile error.
    QMetaObject::connectSlotsByName(dialog);
}

// The view model must not be null, since its stored values are read at the end. setupUi has to run
// before anything that touches m_ui's widgets.
Feedback::Feedback(std::shared_ptr<FeedbackViewModel> viewModel, QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui_Feedback>())
    , m_viewModel(std::move(viewModel))
{
    setWindowFlags(Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    SetWindowLevel(this, WindowManager::ModalPanel);
    ApplyStyles(this, ":/Resources/dialogs.css");
    m_ui->setupUi(this);
    FixWidgetSize(this, true);
    showDefaultFeedbackForm();

    m_ui->description->setPlaceholderText(tr("1. I started Vistrel with\u2026") + "\n" + tr("2. \u2026") + "\n"
                                          + tr("3. \u2026"));
    m_ui->labelName->setText(tr("Name") + " *");
    m_ui->labelFrom->setText(tr("From") + " *");
    m_ui->labelSubject->setText(tr("Subject") + " *");
    m_ui->name->setPlaceholderText(tr("e.g.") + " J. Doe");
    m_ui->from->setPlaceholderText(tr("e.g.") + " j.doe@example.com");
    m_ui->subject->setPlaceholderText(tr("e.g. render image"));
    connect(m_ui->knowledgeLink, &QPushButton::clicked,
            [] { QDesktopServices::openUrl(QUrl(KnowledgeBaseAddress, QUrl::TolerantMode)); });
    connect(m_ui->faqLink, &QPushButton::clicked,
            [] { QDesktopServices::openUrl(QUrl(FaqAddress, QUrl::TolerantMode)); });

    // One row per required field: the editor, its error label, the pattern its text must match and
    // the message shown when it does not.
    struct Validated {
        QLineEdit* field;
        QLabel* error;
        char const* pattern;
        char const* message;
    };
    for (Validated const& v :
         {Validated{m_ui->name, m_ui->name_error_label, R"(\b.+\b)", "Your name is missing."},
          Validated{m_ui->from, m_ui->from_error_label, R"(\b[A-Z0-9._%+-]+@[A-Z0-9.-]+\.[A-Z]{2,4}\b)",
                    "A valid email is missing."},
          Validated{m_ui->subject, m_ui->subject_error_label, R"(\b.+\b)", "A subject is required."}}) {
        v.field->setValidator(new QRegularExpressionValidator(
            QRegularExpression(v.pattern, QRegularExpression::CaseInsensitiveOption), this));
        // The row v is gone by the time the signal fires, so the lambda captures copies of the two
        // pointers and not v itself.
        QLineEdit* field = v.field;
        QLabel* error = v.error;
        connect(field, &QLineEdit::textChanged, this, [field, error] {
            bool const ok = Acceptable(field);
            error->setVisible(!ok);
            field->setStyleSheet(ok ? "QLineEdit { border: 1px solid black; }"
                                    : "QLineEdit { border: 1px solid red; }");
        });
        error->setText(tr(v.message));
        error->setStyleSheet("QLabel { color: red; }");
        // Hidden although the field may still be empty: a fresh form shows no errors until a text
        // changes or Send is pressed.
        error->hide();
    }

    // These calls come after the connections, so a stored value that is not empty is checked at
    // once. An empty one changes nothing in the new field, emits no textChanged and leaves the
    // error hidden.
    m_ui->name->setText(QString::fromStdString(m_viewModel->getName()));
    m_ui->from->setText(QString::fromStdString(m_viewModel->getMailAddress()));
    m_ui->subject->setText(QString::fromStdString(m_viewModel->getSubject()));
    m_ui->description->setPlainText(QString::fromStdString(m_viewModel->getMessage()));
    m_ui->includeLogfiles->setChecked(m_viewModel->isIncludeLogFiles());
}

Feedback::~Feedback() = default;

// Switches both visibility and the enabled state and leaves the texts alone. It undoes
// showFeedbackFormSuccess, so a block added to one list belongs in the other as well.
void Feedback::showDefaultFeedbackForm()
{
    for (QWidget* block : {m_ui->FormABlock, m_ui->FormBBlock, m_ui->line, m_ui->FormCBlock}) {
        block->setVisible(true);
        block->setEnabled(true);
    }
    m_ui->FormSuccessBlock->setVisible(false);
    m_ui->FormSuccessBlock->setEnabled(false);
}

void Feedback::showFeedbackFormSuccess()
{
    for (QWidget* block : {m_ui->FormABlock, m_ui->FormBBlock, m_ui->line, m_ui->FormCBlock}) {
        block->setVisible(false);
        block->setEnabled(false);
    }
    m_ui->FormSuccessBlock->setVisible(true);
    m_ui->FormSuccessBlock->setEnabled(true);
}

void Feedback::showFeedbackFormProgress()
{
    for (QWidget* block : {m_ui->FormABlock, m_ui->FormBBlock, m_ui->line, m_ui->FormCBlock, m_ui->FormSuccessBlock}) {
        block->setVisible(false);
        block->setEnabled(false);
    }
}

void Feedback::on_sendButton_released()
{
    // Emitting the signal by hand reruns the check from the constructor, so fields that were never
    // edited get their red border and message too. All three are marked before the return below,
    // not just the first bad one.
    for (QLineEdit* field : {m_ui->name, m_ui->from, m_ui->subject}) {
        emit field->textChanged(field->text());
    }
    if (!Acceptable(m_ui->name) || !Acceptable(m_ui->from) || !Acceptable(m_ui->subject)) {
        return;
    }
    // Without the maker's services there is nobody to send to: say so at once, rather than wait
    // on a placeholder host and then blame the person's connection.
    if (!WebServicesSetup::IsConfiguredAddress(Endpoints::AllWebServicesEndpointOptions::Feedback.Default())) {
        ShowError(String(tr("Your feedback cannot be sent from this installation: it has no address for the maker's "
                            "web services (the setting VISTREL_HOST_PRODUCTION_API names a placeholder host). What "
                            "you wrote stays in this form; you can also send it to ")
                         + SupportAddress + "."));
        return;
    }
    // The send waits in a nested event loop, which keeps delivering user input. Disabling the form
    // stops a second press of Send from starting another send inside the first. Both ways out
    // below must enable it again.
    setEnabled(false);
    // Minimum and maximum both 0 give a busy bar without a percentage. The minimum duration of 0
    // replaces Qt's default delay before such a dialog appears.
    auto* progress = new QProgressDialog(tr("Sending Feedback\u2026"), QString(), 0, 0, this);
    progress->setWindowModality(Qt::WindowModal);
    progress->setCancelButton(nullptr);
    progress->setMinimumDuration(0);
    progress->show();
    try {
        m_viewModel->SendFeedbackSync(m_ui->includeLogfiles->isChecked(), m_ui->name->text().toStdString(),
                                      m_ui->from->text().toStdString(), m_ui->subject->text().toStdString(),
                                      m_ui->description->toPlainText().toStdString());
        progress->close();
        // The progress dialog is a child of this long-lived form, so without deleteLater one more
        // would remain after each send.
        progress->deleteLater();
        setEnabled(true);
        showFeedbackFormSuccess();
    } catch (...) {
        // The same cleanup as on success, done before the error box opens, so that neither the
        // busy dialog nor a disabled form remains behind it.
        progress->close();
        progress->deleteLater();
        setEnabled(true);
        ShowError(String(QObject::tr("An error occurred while trying to send your feedback. Make sure your internet "
                                     "connection is working and your proxy server is configured correctly in the "
                                     "General Settings window. If the problem persist please contact ")
                         + SupportAddress + QObject::tr(" directly.")));
        // Has no effect while the form is visible; if it was hidden during the wait, this brings
        // it back with its texts.
        show();
    }
}

// Qt also delivers show and hide events when the window system minimizes or restores a window, so
// the page is reset then too.
void Feedback::showEvent(QShowEvent* event)
{
    showDefaultFeedbackForm();
    QWidget::showEvent(event);
}

// Leaves the success page on closing, so the next opening starts with the form.
void Feedback::hideEvent(QHideEvent* event)
{
    showDefaultFeedbackForm();
    QWidget::hideEvent(event);
}

} // namespace Vistrel::Gui::Feedback

#include "moc_Feedback.cpp"
