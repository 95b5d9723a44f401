#pragma once

// The model contract of a built-in model, made from its facts (`Model::FACTS`, a ModelFacts) and,
// for a model with SA, its coefficient table (`Model::coefficient_table()`, a span of rows), so that a model class
// writes only its equations:
//
//   PGA only:  LognormalGroundMotion evaluate(const GmpeInput&) const;
//   tabulated: LognormalGroundMotion evaluate(const GmpeInput&, const Row&) const;
//
// Every evaluation starts with check_model_inputs on the facts; SA first finds the period's row
// (refusing an undeclared period with the message of require_sa). The capabilities are one
// constant per model type.

#include <string>
#include <utility>

#include "velmora/gmpe/coefficient_table.hpp"
#include "velmora/gmpe/gmpe.hpp"
#include "velmora/gmpe/model_facts.hpp"

namespace velmora {

// Names of a built-in model: the display name is the instance's (default: the facts' one), the
// type name the model's.
template <typename Model, typename Interface>
class BuiltinGmpe : public Interface {
 public:
  std::string name() const override { return name_; }
  std::string type_name() const override { return std::string(Model::FACTS.type_name); }

 protected:
  explicit BuiltinGmpe(std::string name) : name_(std::move(name)) {}

  const Model& model() const noexcept { return static_cast<const Model&>(*this); }

 private:
  std::string name_;
};

// A model of PGA alone.
template <typename Model>
class PgaOnlyGmpe : public BuiltinGmpe<Model, PgaGmpe> {
 public:
  const GmpeCapabilities& capabilities() const override {
    static const GmpeCapabilities capabilities(true, {}, Model::FACTS.distance_measure);
    return capabilities;
  }

  LognormalGroundMotion pga(const GmpeInput& inputs) const override {
    check_model_inputs(Model::FACTS, inputs);
    return this->model().evaluate(inputs);
  }

 protected:
  using BuiltinGmpe<Model, PgaGmpe>::BuiltinGmpe;
};

// A model of PGA and SA from a coefficient table of `Row`s.
template <typename Model, typename Row>
class TabulatedGmpe : public BuiltinGmpe<Model, SaGmpe> {
 public:
  const GmpeCapabilities& capabilities() const override {
    static const GmpeCapabilities capabilities(table().has_pga(), table().sa_ordinates(),
                                               Model::FACTS.distance_measure);
    return capabilities;
  }

  LognormalGroundMotion pga(const GmpeInput& inputs) const override {
    if (!table().has_pga()) capabilities().require_pga();
    check_model_inputs(Model::FACTS, inputs);
    return this->model().evaluate(inputs, table().pga_row());
  }

  LognormalGroundMotion sa(const GmpeInput& inputs, double period_s) const override {
    const Row& row = table().sa_row(period_s, capabilities());
    check_model_inputs(Model::FACTS, inputs);
    return this->model().evaluate(inputs, row);
  }

 protected:
  using BuiltinGmpe<Model, SaGmpe>::BuiltinGmpe;

 private:
  static CoefficientRows<Row> table() noexcept { return CoefficientRows<Row>(Model::coefficient_table()); }
};

}  // namespace velmora
