#pragma once

// The custom lights panel ("Vistrel Lights"): buttons that start placing a spot or rectangular
// light in the host, and the parameters of the light selected there (luminous intensity or
// power, beam angle and IES profile, width and length) with its move button. Filling it from a
// selection sends nothing; every edit is reported with the whole light, a slider drag between
// begin and end. Main thread.

#include <QDialog>

#include <optional>

#include "Include/Shared/CustomObjects/CustomObject.h"
#include "views/IObjectsView.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace Vistrel {
class Value;
namespace ViewModel {
class Objects;
}
} // namespace Vistrel

namespace Vistrel::Gui {

class ObjectsView : public QDialog, public IObjectsView {
    Q_OBJECT
public:
    explicit ObjectsView(QWidget* parent);
    ~ObjectsView() override;

    // The panel of the objects view model: the model shows the host's selection in it, and the
    // panel's requests and edits reach the model.
    void bind(ViewModel::Objects* model);

    // IObjectsView
    void resetObject() override;
    void setObject(CustomObjects::CustomObject const& object) override;
    void moveObject() override;

    CustomObjects::CustomObject const* object() const { return m_object ? &*m_object : nullptr; }
    void updateObjectByModel();
    void showSpotLight();
    void showRectangularLight();

    QPushButton* btnSpot;
    QPushButton* btnRect;
    QGroupBox* groupNone;
    QWidget* groupRect;
    Value* rectLuminous;
    Value* rectWidth;
    Value* rectLength;
    QPushButton* rectMove;
    QWidget* groupSpot;
    Value* spotLuminous;
    Value* spotAngle;
    QCheckBox* spotIesUse;
    QPushButton* spotIesOpen;
    QWidget* spotIesFileWidget;
    QLabel* spotIesFileName;
    QPushButton* spotMove;

signals:
    void updateObjectParamsBegin();
    void updateObjectParams(Vistrel::CustomObjects::CustomObject object);
    void updateObjectParamsEnd();
    void createRequest(Vistrel::CustomObjects::CustomObject::Type type);
    void moveRequest();

public slots:
    void repairCheckbox(bool checked);
    void openSpotIesFile();
    void resetSpotIesFile();
    // The IES profile chosen (also by tests, without the file dialog).
    void setSpotIesFile(QString const& path);

private:
    void connectValue(Value* value, float* field);
    void send();
    void showIesFile();

    std::optional<CustomObjects::CustomObject> m_object;
    CustomObjects::Light::Spot m_spot;
    CustomObjects::Light::Rectangular m_rect;
    bool m_filling = false;
};

} // namespace Vistrel::Gui
