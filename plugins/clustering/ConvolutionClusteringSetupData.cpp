/*
 * Lays out the dialog form in a grid. The histogram frame fills the top row, then come the width
 * row (label, LCD, slider, log box), the discretization row, and Cancel and Ok at the bottom.
 * languageChange sets the texts. The connections send each slider both to its LCD and to
 * updateParameters, the log box to setlog, and the buttons to accept or reject. The slot pointers
 * name virtual members, so a subclass's overrides are the ones that receive the signals.
 */
#ifdef OBX_WITH_WIDGETS
#include "ConvolutionClusteringSetupData.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QLCDNumber>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QtGlobal>

ConvolutionClusteringSetupData::ConvolutionClusteringSetupData(QWidget *parent, const char *name, bool modal,
                                                               Qt::WindowFlags flags)
    : QDialog(parent, flags) {
  setObjectName(name != nullptr ? name : "ConvolutionClusteringSetupData");
  setModal(modal);

  ConvolutionClusteringSetupDataLayout = new QGridLayout(this);
  ConvolutionClusteringSetupDataLayout->setObjectName("ConvolutionClusteringSetupDataLayout");
  ConvolutionClusteringSetupDataLayout->setContentsMargins(11, 11, 11, 11);
  ConvolutionClusteringSetupDataLayout->setSpacing(6);

  Frame3 = new QFrame(this);
  Frame3->setObjectName("Frame3");
  Frame3->setFrameShape(QFrame::StyledPanel);
  Frame3->setFrameShadow(QFrame::Raised);
  // Row 0 across all four columns; ConvolutionClusteringSetup places its histogram view inside
  // this frame.
  ConvolutionClusteringSetupDataLayout->addWidget(Frame3, 0, 0, 1, 4);

  TextLabel1 = new QLabel(this);
  TextLabel1->setObjectName("TextLabel1");
  TextLabel1->setAlignment(Qt::AlignCenter);
  ConvolutionClusteringSetupDataLayout->addWidget(TextLabel1, 1, 0);

  LCDNumber1 = new QLCDNumber(this);
  LCDNumber1->setObjectName("LCDNumber1");
  ConvolutionClusteringSetupDataLayout->addWidget(LCDNumber1, 1, 1);

  widthSlider = new QSlider(Qt::Horizontal, this);
  widthSlider->setObjectName("widthSlider");
  // Only the minimum is set here; ConvolutionClusteringSetup's constructor sets both sliders' full
  // ranges.
  widthSlider->setMinimum(1);
  ConvolutionClusteringSetupDataLayout->addWidget(widthSlider, 1, 2);

  CheckBox1 = new QCheckBox(this);
  CheckBox1->setObjectName("CheckBox1");
  ConvolutionClusteringSetupDataLayout->addWidget(CheckBox1, 1, 3);

  TextLabel1_3 = new QLabel(this);
  TextLabel1_3->setObjectName("TextLabel1_3");
  TextLabel1_3->setAlignment(Qt::AlignCenter);
  ConvolutionClusteringSetupDataLayout->addWidget(TextLabel1_3, 2, 0);

  LCDNumber1_3 = new QLCDNumber(this);
  LCDNumber1_3->setObjectName("LCDNumber1_3");
  ConvolutionClusteringSetupDataLayout->addWidget(LCDNumber1_3, 2, 1);

  discretizationSlider = new QSlider(Qt::Horizontal, this);
  discretizationSlider->setObjectName("discretizationSlider");
  ConvolutionClusteringSetupDataLayout->addWidget(discretizationSlider, 2, 2);

  cancelButton = new QPushButton(this);
  cancelButton->setObjectName("cancelButton");
  // Not auto-default, so neither button becomes the default just by taking focus.
  cancelButton->setAutoDefault(false);
  ConvolutionClusteringSetupDataLayout->addWidget(cancelButton, 3, 1, 1, 2);

  okButton = new QPushButton(this);
  okButton->setObjectName("okButton");
  okButton->setAutoDefault(false);
  ConvolutionClusteringSetupDataLayout->addWidget(okButton, 3, 3);

  // Texts come first so that minimumSizeHint below already accounts for them.
  languageChange();
  resize(QSize(396, 259).expandedTo(minimumSizeHint()));

  // A pointer to a virtual member dispatches to the override, so ConvolutionClusteringSetup's
  // updateParameters runs.
  connect(widthSlider, &QSlider::valueChanged, this, &ConvolutionClusteringSetupData::updateParameters);
  // pressed rather than clicked: the dialog closes on the button's press, not its release.
  connect(okButton, &QPushButton::pressed, this, &QDialog::accept);
  connect(cancelButton, &QPushButton::pressed, this, &QDialog::reject);
  connect(discretizationSlider, &QSlider::valueChanged, this, &ConvolutionClusteringSetupData::updateParameters);
  // qOverload picks display(int) among QLCDNumber's display overloads.
  connect(discretizationSlider, &QSlider::valueChanged, LCDNumber1_3, qOverload<int>(&QLCDNumber::display));
  connect(CheckBox1, &QCheckBox::toggled, this, &ConvolutionClusteringSetupData::setlog);
  connect(widthSlider, &QSlider::valueChanged, LCDNumber1, qOverload<int>(&QLCDNumber::display));
}

ConvolutionClusteringSetupData::~ConvolutionClusteringSetupData() {}

void ConvolutionClusteringSetupData::languageChange() {
  setWindowTitle(tr("Convolution Clustering Parameters"));
  Frame3->setToolTip(tr("Histogram of value"));
  TextLabel1->setText(tr("Width"));
  CheckBox1->setText(tr("log"));
  TextLabel1_3->setText(tr("Discretization"));
  cancelButton->setText(tr("Cancel"));
  okButton->setText(tr("Ok"));
}

void ConvolutionClusteringSetupData::updateParameters() {
  qWarning("ConvolutionClusteringSetupData::update(): Not implemented yet");
}

void ConvolutionClusteringSetupData::setlog(bool) {
  qWarning("ConvolutionClusteringSetupData::setlog(bool): Not implemented yet");
}
#endif
