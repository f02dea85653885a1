#pragma once

// The widgets of the panorama list: PanoramaView shows one panorama's image, PanoramaGroupItem
// frames one in a group's grid and reports the mouse gestures to the page (which keeps the
// selection), PanoramaGroup is one row of the list: a header with the group's name and count
// that collapses and expands the group's grid. GUI thread.

#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <list>
#include <memory>

#include "panorama/PanoramaData.h"

class QGridLayout;
class QPushButton;

// Shows the middle half of the panorama's height as a window onto its 360-degree image; while the
// pointer rests in the left or right quarter of the view the image turns under it, a whole turn in
// 150 steps of 33 ms, wrapping around without a seam. It keeps the picture only at the size it
// shows (a panorama of 8192 x 4096 pixels would hold 128 MB in every thumbnail).
class PanoramaView : public QWidget {
public:
    explicit PanoramaView(QWidget* parent);
    ~PanoramaView() override;

    void setPanorama(std::shared_ptr<Vistrel::Panorama::PanoramaData> panorama);
    void reset();
    std::shared_ptr<Vistrel::Panorama::PanoramaData> panorama() const { return m_panorama; }
    // The width and height of the panorama's picture file; 0 and 0 without one.
    QSize dimensions() const { return m_dimensions; }
    // The left edge of the shown window as a fraction of a full turn (only its fractional part counts).
    double rotationOffset() const { return m_offset; }
    bool isRotating() const { return m_rotation.isActive(); }
    // The cloud picture at the bottom left, shown while the panorama has a cloud copy.
    QLabel* cloudBadge() const { return m_badge; }

    void refresh();
    void refreshImage();
    // Follows the pointer: near an edge it sets the turning cursor and, when stepping, turns the
    // image by one step; outside the view it stops.
    void rotation(bool step);
    void stopRotation();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::shared_ptr<Vistrel::Panorama::PanoramaData> m_panorama;
    double m_offset = 0.0;
    QPixmap m_source;
    QSize m_dimensions;
    QLabel* m_picture;
    QLabel* m_badge;
    QTimer m_rotation;
};

class PanoramaGroupItem : public QWidget {
    Q_OBJECT

public:
    PanoramaGroupItem(std::shared_ptr<Vistrel::Panorama::PanoramaData> panorama, QWidget* parent);

    std::shared_ptr<Vistrel::Panorama::PanoramaData> panorama() const { return m_view->panorama(); }
    PanoramaView* view() const { return m_view; }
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

// The four chevron pictures of the group headers, loaded on first use and kept until the program
// ends: collapsed, collapsed under the pointer, expanded, expanded under the pointer.
QPixmap const* pixmaps();

class PanoramaGroup : public QWidget {
    Q_OBJECT

public:
    PanoramaGroup(QString const& name, int count, QWidget* parent);

    void setPanoramas(std::list<std::shared_ptr<Vistrel::Panorama::PanoramaData>> const& panoramas);
    std::list<PanoramaGroupItem*> const& listItems() const { return m_items; }
    void setCollapsed(bool collapsed);
    bool isCollapsed() const { return m_collapsed; }
    void hideSpace();
    QPushButton* header() const { return m_header; }
    QLabel* stateImage() const { return m_stateImage; }

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    void toggle();
    void updateStateImage();

    QWidget* m_spoiler;
    QLabel* m_stateImage;
    QPushButton* m_header;
    QWidget* m_grid;
    QGridLayout* m_gridLayout;
    QWidget* m_space;
    std::list<PanoramaGroupItem*> m_items;
    bool m_collapsed = true;
    bool m_headerHovered = false;
};
