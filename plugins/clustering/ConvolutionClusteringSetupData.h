#ifndef OBX_PLUGINS_CLUSTERING_CONVOLUTIONCLUSTERINGSETUPDATA_H
#define OBX_PLUGINS_CLUSTERING_CONVOLUTIONCLUSTERINGSETUPDATA_H
// The form of the "Convolution" parameter dialog: the widgets, their texts and connections. The
// behaviour lives in ConvolutionClusteringSetup, which replaces the two slots below. The form's
// update slot is called updateParameters: QWidget::update() is not virtual and the name would
// hide it.
#include <QDialog>

class QCheckBox;
class QFrame;
class QGridLayout;
class QLCDNumber;
class QLabel;
class QPushButton;
class QSlider;

class ConvolutionClusteringSetupData : public QDialog {
  Q_OBJECT

public:
  explicit ConvolutionClusteringSetupData(QWidget *parent = nullptr, const char *name = nullptr, bool modal = false,
                                          Qt::WindowFlags flags = Qt::WindowFlags());
  ~ConvolutionClusteringSetupData() override;

  QFrame *Frame3;
  QLabel *TextLabel1;
  QLCDNumber *LCDNumber1;
  QSlider *widthSlider;
  QCheckBox *CheckBox1;
  QLabel *TextLabel1_3;
  QLCDNumber *LCDNumber1_3;
  QSlider *discretizationSlider;
  QPushButton *cancelButton;
  QPushButton *okButton;

public slots:
  virtual void updateParameters();
  virtual void setlog(bool on);

protected:
  QGridLayout *ConvolutionClusteringSetupDataLayout;

protected slots:
  virtual void languageChange();
};

#endif
