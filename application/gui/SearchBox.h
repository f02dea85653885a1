#pragma once

// The panels' search field: an entry with a placeholder and a clear button (shown while there
// is text) in a frame whose border shows whether the entry has the focus. textEdited is raised
// for every edit by the user and for every clear, never for text set from code. The panels' forms
// put a square search button (style class "searchButton") beside the box in its row: the box
// takes it on its first show, gives it the magnifier and makes a click on it put the keyboard
// focus into the entry. Main thread.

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
    // The search button beside the box, once taken (null before the first show, or without one).
    QPushButton* searchButton() const { return m_searchButton; }

signals:
    void textEdited(QString const& text);

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void clear();
    void onTextEdited(QString const& text);

private:
    LineEditSearch* m_entry;
    QPushButton* m_clearButton;
    QPushButton* m_searchButton = nullptr;
    QString m_searchText;
    QColor m_activeFrameColor;
};

} // namespace Vistrel

// The frame's border in the colour (no right border, white ground).
void setFrameColor(QFrame* frame, QColor color);
