#pragma once

// The widgets of the panorama list: PanoramaView shows one panorama's image, PanoramaGroupItem
// frames one in a group's grid and reports the mouse gestures to the page (which keeps the
// selection), PanoramaGroup is one row of the list: a header with the group's name and count
// that collapses and expands the group's grid. GUI thread.

#include <QLabel>
#include <QPixmap>
#include <QWidget>

#include <list>
#include <memory>

#include "panorama/PanoramaData.h"

class QGridLayout;
class QPushButton;

class PanoramaView : public QWidget {
public:
    explicit PanoramaView(QWidget* parent);

    void setPanorama(std::shared_ptr<Vistrel::Panorama::PanoramaData> panorama);
    void reset();
    std::shared_ptr<Vistrel::Panorama::PanoramaData> panorama() const { return m_panorama; }
    // The width and height of the loaded picture; 0 and 0 without one.
    QSize dimensions() const { return m_source.size(); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void draw();

    std::shared_ptr<Vistrel::Panorama::PanoramaData> m_panorama;
    QPixmap m_source;
    QLabel* m_picture;
};

class PanoramaGroupItem : public QWidget {
    Q_OBJECT

public:
    PanoramaGroupItem(std::shared_ptr<Vistrel::Panorama::PanoramaData> panorama, QWidget* parent);

    std::shared_ptr<Vistrel::Panorama::PanoramaData> panorama() const { return m_view->panorama(); }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

signals:
    void mouseClicked(PanoramaGroupItem* item, bool control, bool shift);
    void mouseDoubleClicked(PanoramaGroupItem* item);
    void mouseSelectionEntered(PanoramaGroupItem* item);
    void focusIn(PanoramaGroupItem* item);
    void focusOut(PanoramaGroupItem* item);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void restyle();

    PanoramaView* m_view;
    bool m_selected = false;
    bool m_hovered = false;
};

class PanoramaGroup : public QWidget {
public:
    PanoramaGroup(QString const& name, int count, QWidget* parent);

    void setPanoramas(std::list<std::shared_ptr<Vistrel::Panorama::PanoramaData>> const& panoramas);
    std::list<PanoramaGroupItem*> const& listItems() const { return m_items; }
    void setCollapsed(bool collapsed);
    bool isCollapsed() const { return m_collapsed; }
    void hideSpace();
    QPushButton* header() const { return m_header; }

private:
    QPushButton* m_header;
    QWidget* m_grid;
    QGridLayout* m_gridLayout;
    QWidget* m_space;
    std::list<PanoramaGroupItem*> m_items;
    bool m_collapsed = true;
};
