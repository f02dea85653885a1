#pragma once

// The field through which a panel lets the user pick one file (a texture picture, a video) or a
// folder: a caption, an open button with the system's chooser, the file name as a link-like
// button, a small thumbnail whose larger preview pops up while the mouse is over it, and a remove
// button. The thumbnail can show the picture grey, as its alpha mask, darker or inverted, as the
// material will use it. Every setting is a property, so designed forms can set them. Created with
// a parent. Main thread.

#include <QPixmap>
#include <QString>
#include <QWidget>

#include <functional>

class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSpacerItem;

namespace Vistrel {

class PreviewLoader;

class File : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(QString filePath READ filePath WRITE setFilePath)
    Q_PROPERTY(QString filter READ filter WRITE setFilter)
    Q_PROPERTY(QString fileDialogText READ fileDialogText WRITE setFileDialogText)
    Q_PROPERTY(bool compactStyle READ compactStyle WRITE setCompactStyle)
    Q_PROPERTY(QString linkText READ linkText WRITE setLinkText)
    Q_PROPERTY(bool linkEnabled READ linkEnabled WRITE setLinkEnabled)
    Q_PROPERTY(int stretchLeft READ stretchLeft WRITE setStretchLeft)
    Q_PROPERTY(int stretchCenter READ stretchCenter WRITE setStretchCenter)
    Q_PROPERTY(int stretchRight READ stretchRight WRITE setStretchRight)
    Q_PROPERTY(bool grayscale READ grayscale WRITE setGrayscale)
    Q_PROPERTY(bool bumpMap READ bumpMap WRITE setBumpMap)
    Q_PROPERTY(bool alphaChannel READ alphaChannel WRITE setAlphaChannel)
    Q_PROPERTY(bool inverted READ inverted WRITE setInverted)
    Q_PROPERTY(bool showRemoveButton READ showRemoveButton WRITE setShowRemoveButton)
    Q_PROPERTY(int bright READ bright WRITE setBright)
    Q_PROPERTY(float rotation READ rotation WRITE setRotation)
    Q_PROPERTY(bool acceptsVideoFiles READ acceptsVideoFiles WRITE setAcceptsVideoFiles)

public:
    explicit File(QWidget* parent);
    ~File() override;

    QString text() const;
    void setText(QString const& text);
    QString filePath() const { return m_filePath; }
    // A video file is refused while videos are not accepted; an unchanged path changes nothing.
    void setFilePath(QString const& path);
    QString filter() const { return m_filter; }
    // Empty: the open button chooses a folder.
    void setFilter(QString const& filter) { m_filter = filter; }
    QString fileDialogText() const { return m_fileDialogText; }
    void setFileDialogText(QString const& text) { m_fileDialogText = text; }
    bool compactStyle() const { return m_compactStyle; }
    // Compact: the name does not take the spare width and no thumbnail is shown.
    void setCompactStyle(bool compact);
    QString linkText() const { return m_linkText; }
    void setLinkText(QString const& text);
    bool linkEnabled() const { return m_linkEnabled; }
    void setLinkEnabled(bool enabled);
    int stretchLeft() const { return m_stretch[0]; }
    void setStretchLeft(int stretch);
    int stretchCenter() const { return m_stretch[1]; }
    void setStretchCenter(int stretch);
    int stretchRight() const { return m_stretch[2]; }
    void setStretchRight(int stretch);
    bool grayscale() const { return m_grayscale; }
    void setGrayscale(bool on);
    // A bump map shows grey unless it is a normal map.
    bool bumpMap() const { return m_bumpMap; }
    void setBumpMap(bool on);
    bool alphaChannel() const { return m_alphaChannel; }
    void setAlphaChannel(bool on);
    bool inverted() const { return m_inverted; }
    void setInverted(bool on);
    bool showRemoveButton() const { return m_showRemoveButton; }
    void setShowRemoveButton(bool show);
    // Per cent, 0 to 100 (clamped).
    int bright() const { return m_bright; }
    void setBright(int bright);
    // Kept for the owner; the preview is not rotated.
    float rotation() const { return m_rotation; }
    void setRotation(float rotation);
    // Asked about each file the user chooses in the dialog, before it is taken: false refuses it
    // (the check tells the user why) and the field keeps its path. None: every file is taken.
    void setChosenFileCheck(std::function<bool(QString const&)> check) { m_chosenFileCheck = std::move(check); }
    bool acceptsVideoFiles() const { return m_acceptsVideoFiles; }
    void setAcceptsVideoFiles(bool accepts) { m_acceptsVideoFiles = accepts; }

    static QSize iconSize() { return {22, 22}; }
    QString fileName() const;
    bool isVideoFile() const;
    bool isEmpty() const { return m_filePath.isEmpty(); }
    void clear() { setFilePath(QString()); }
    QIcon icon() const;
    // The preview with brightness and inversion applied; null without one.
    QPixmap pixmap() const;
    // The same with brightness and inversion only below the diagonal from the top left corner,
    // so one picture shows before and after.
    QPixmap preview() const;
    bool isNormalMap() const { return m_isNormalMap; }
    QString thumbnailFilePath() const { return m_thumbnailFilePath; }

    // The larger preview shown while the mouse is over the thumbnail.
    QFrame* popup() const { return m_popup; }

    // The loader all fields share; made on first use.
    static PreviewLoader& previewLoader();

signals:
    void onFilePathChanged();
    void onFilePathChangedByUser();
    void onFileNamePressed();
    void onLinkPressed();
    void onGreyScaleConversion();

public slots:
    void onOpenButtonPressed();

private slots:
    void onButtonRemovePressed();
    void onButtonLinkPressed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateView();
    void applyStretch();

    QLabel* m_caption;
    QHBoxLayout* m_layout;
    QPushButton* m_openButton;
    QPushButton* m_nameButton;
    QSpacerItem* m_nameSpacer;
    QPushButton* m_removeButton;
    QPushButton* m_imageButton;
    QFrame* m_popup;
    QLabel* m_popupLabel;

    QString m_filePath;
    QString m_filter;
    QString m_fileDialogText;
    QString m_linkText;
    QString m_thumbnailFilePath;
    QPixmap m_pixmap;
    QPixmap m_nullPixmap;
    std::function<bool(QString const&)> m_chosenFileCheck;
    int m_stretch[3] = {20, 60, 20};
    int m_bright = 100;
    float m_rotation = 0;
    bool m_compactStyle = false;
    bool m_linkEnabled = true;
    bool m_grayscale = false;
    bool m_bumpMap = false;
    bool m_alphaChannel = false;
    bool m_inverted = false;
    bool m_showRemoveButton = true;
    bool m_acceptsVideoFiles = true;
    bool m_isNormalMap = false;
};

// The picture of a field that shows nothing readable: "invalid Texture" on orange.
QPixmap createNullPixmap();
// Whether the renderer takes the picture for a normal map.
bool isNormalBumpMapType(QString const& path);
void convertToGray(QPixmap& pixmap);
// rgba as QRgb; bright in per cent; alpha is kept.
unsigned processPixel(unsigned rgba, int bright, bool inverted);

} // namespace Vistrel
