#pragma once

// The panels' search field: an entry with a placeholder and a clear button (shown while there
// is text) in a frame whose border shows whether the entry has the focus. textEdited is raised
// for every edit by the user and for every clear, never for text set from code. Main thread.

#include <QColor>
#include <QFrame>
#include <QLineEdit>

class QPushButton;

namespace Vistrel {

class SearchBox : public QFrame {
    Q_OBJECT
public:
    // clearButtonClass: the clear button's "class" property (the style sheet's hook).
    SearchBox(QString const& clearButtonClass, QColor const& activeFrameColor, QWidget* parent);
    ~SearchBox() override;

    class LineEditSearch : public QLineEdit {
    public:
        explicit LineEditSearch(SearchBox* box);
        ~LineEditSearch() override = default;
        // The box going: focus changes while it is taken down reach it no more.
        void detach() { m_box = nullptr; }
        // The style property "empty" follows the text.
        void updateUI();

    protected:
        void focusInEvent(QFocusEvent* event) override;
        void focusOutEvent(QFocusEvent* event) override;

    private:
        SearchBox* m_box;
    };

    // Empties the text (as clear); owners call it when their window closes.
    void reset();
    QString searchString() const { return m_searchText; }
    QString searchPlaceholderText() const;
    void focusIn();
    void focusOut();
    LineEditSearch* entry() const { return m_entry; }
    QPushButton* clearButton() const { return m_clearButton; }

signals:
    void textEdited(QString const& text);

private slots:
    void clear();
    void onTextEdited(QString const& text);

private:
    LineEditSearch* m_entry;
    QPushButton* m_clearButton;
    QString m_searchText;
    QColor m_activeFrameColor;
};

} // namespace Vistrel

// The frame's border in the colour (no right border, white ground).
void setFrameColor(QFrame* frame, QColor color);
