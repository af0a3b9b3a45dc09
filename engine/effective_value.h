// One entry of a floating smoothing window: a value and whether it is valid. The live preview's
// filters keep their windows as lists of these.
#pragma once

class EffectiveValue {
 public:
  // Stores the value and its validity; always returns true.
  bool SetValue(double value, bool bEffect) {
    _number = value;
    _bEffective = bEffect;
    return true;
  }
  double number() const { return _number; }
  bool bEffective() const { return _bEffective; }

 private:
  double _number = 0;        // the value; 0 for an invalid entry
  bool _bEffective = false;  // true when the value is valid
};
