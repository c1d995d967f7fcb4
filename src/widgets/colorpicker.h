#pragma once

#include <QColor>
#include <QComboBox>

#include <functional>
#include <vector>

namespace kx {

// A drop-down of colours by their names, yielding and taking stored colour values
// (see colorvalue.h): "Другой..." (a colour picked in the colour dialog), the sixteen standard
// colours, four extended ones, the system colours and "Нет". A value that none of the named
// entries holds is kept in the "Другой..." entry.
class ColorPicker : public QComboBox {
    Q_OBJECT
public:
    explicit ColorPicker(QWidget* parent = nullptr);

    int value() const;
    void setValue(int value);

    // The named entries in their order (the "Другой..." entry not included).
    struct Entry {
        int value;
        QString name;
    };
    static const std::vector<Entry>& namedEntries();
    // The entry's name, or an empty text for a value no named entry holds.
    static QString nameOf(int value);

    // Asks for a custom colour; an invalid colour means cancel. QColorDialog unless replaced.
    std::function<QColor(const QColor& initial, QWidget* parent)> askColor;

    static constexpr int kCustomIndex = 0;

signals:
    // The user picked another value.
    void valueChanged(int value);

protected:
    void changeEvent(QEvent* event) override;

private:
    void onActivated(int index);
    void setCustom(int value);
    void paintSwatches();

    int lastIndex_ = 0;
};

} // namespace kx
