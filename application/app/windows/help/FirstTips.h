#pragma once

// The welcome dialog of the start: the product and version, the first steps in the host, the
// render window's navigation, and "Don't show again", bound to the ShowFirstTips setting (its
// change is written at once; building the dialog never writes it). Main thread.

#include <QCoreApplication>
#include <QDialog>

#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;

namespace Vistrel::Gui {

struct Ui_FirstTips {
    // The form's texts are translated in the context "FirstTips" (for lupdate too).
    Q_DECLARE_TR_FUNCTIONS(FirstTips)

public:
    QLabel* howToGetStartedLabel = nullptr;
    QLabel* firstStepsLabel = nullptr;
    QLabel* openVistrelToolbarLabel = nullptr;
    QLabel* openVistrelHintLabel = nullptr;
    QLabel* startVistrelGroupLabel = nullptr;
    QLabel* startVistrelHintLabel = nullptr;
    QLabel* startingPointGroupLabel = nullptr;
    QLabel* startingPointHintLabel = nullptr;
    QLabel* navigationLabel = nullptr;
    QLabel* moveLabel = nullptr;
    QLabel* walkFlyLabel = nullptr;
    QLabel* spacebarLabel = nullptr;
    QLabel* rotateLabel = nullptr;
    QLabel* orbitLabel = nullptr;
    QLabel* timeOfDayLabel = nullptr;
    QCheckBox* dontShow = nullptr;
    QPushButton* closeButton = nullptr;

    void setupUi(QDialog* dialog);
    void retranslateUi(QDialog* dialog);
};

class FirstTips : public QDialog {
    Q_OBJECT

public:
    explicit FirstTips(QWidget* parent = nullptr);
    ~FirstTips() override;

    Ui_FirstTips* uiPtr() const { return m_ui.get(); }

private:
    std::unique_ptr<Ui_FirstTips> m_ui;
};

} // namespace Vistrel::Gui
